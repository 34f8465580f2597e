/*
 * Runs small console programs, written as lambdas, on a test platform and checks what happens when
 * they fail or end. A program may install a trap handler before it provokes an error; the handler
 * stores what it saw in the global seen, and the test reads that record, the screen rows and the
 * file table after run has returned. The fixture resets seen before each of its tests, so the
 * counts never carry over. The expected status is 0 both after endProgram and after a fatal
 * message.
 */
#include "console/runtime.h"

#include <gtest/gtest.h>

#include <string>

#include "console/files.h"
#include "console/screen.h"
#include "tests/support/error_probe.h"

namespace {

using console::Console;
using console::ErrorCode;
using console::FileMode;
using testing_support::TempDir;
using testing_support::TestPlatform;

// Number and text are pinned separately, so renumbering an enumerator fails here even when its
// message still matches.
TEST(ErrorMessage, EveryCodeHasItsText) {
  struct Case {
    ErrorCode code;
    int number;
    const char* text;
  } cases[] = {
      {ErrorCode::IllegalFunctionCall, 5, "Illegal function call"},
      {ErrorCode::Overflow, 6, "Overflow"},
      {ErrorCode::TypeMismatch, 13, "Type mismatch"},
      {ErrorCode::OutOfStringSpace, 14, "Out of string space"},
      {ErrorCode::BadFileNameOrNumber, 52, "Bad file name or number"},
      {ErrorCode::FileNotFound, 53, "File not found"},
      {ErrorCode::FileAlreadyOpen, 55, "File already open"},
      {ErrorCode::DeviceIoError, 57, "Device I/O error"},
      {ErrorCode::BadRecordLength, 59, "Bad record length"},
      {ErrorCode::BadRecordNumber, 63, "Bad record number"},
      {ErrorCode::TooManyFiles, 67, "Too many files"},
      {ErrorCode::PermissionDenied, 70, "Permission denied"},
      {ErrorCode::PathFileAccessError, 75, "Path/File access error"},
      {ErrorCode::PathNotFound, 76, "Path not found"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<int>(c.code), c.number);
    EXPECT_EQ(console::errorMessage(c.code), c.text);
  }
}

// What the handlers below saw.
struct Seen {
  int calls = 0;
  // Starts at a code that none of the trap tests provokes, so a match with FileNotFound shows that
  // the handler really stored it.
  ErrorCode error = ErrorCode::Overflow;
  bool fileOneFree = false;
};
// Global because a trap handler receives only the Console and has no other way to hand its results
// to the test.
Seen seen;

void beepAndEnd(Console& con) {
  ++seen.calls;
  seen.error = con.currentError;
  // Must be read before endProgram, which closes the files and would make this true even if the
  // failed open had kept number 1.
  seen.fileOneFree = con.files[1].mode == FileMode::Closed;
  console::beep(con);
  console::printLine(con, "Driftlog: handled");
  console::endProgram(con);
}

void clearInside(Console& con) {
  ++seen.calls;
  console::clearErrorTrap(con);
}

void returnAtOnce(Console&) {
  ++seen.calls;
}

void failAgain(Console& con) {
  ++seen.calls;
  // Colour 99 is above 31, the highest one accepted, so this raises a second error while the first
  // is still being handled.
  console::setColor(con, 99);
}

class ErrorTrap : public ::testing::Test {
 protected:
  void SetUp() override { seen = Seen{}; }
  // Declared before tp and therefore destroyed after it, so the directory outlives the console
  // that opened files.
  TempDir dir;
  TestPlatform tp;
};

TEST_F(ErrorTrap, HandlerRunsAndTheFailedOpenLeavesTheNumberFree) {
  dir.write("present.txt", "data");
  const int status = tp.run([](Console& con) {
    console::setErrorTrap(con, beepAndEnd);
    console::openForReading(con, "missing.txt", 1);
    console::printLine(con, "not reached");
    console::endProgram(con);
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(seen.calls, 1);
  EXPECT_EQ(seen.error, ErrorCode::FileNotFound);
  EXPECT_TRUE(seen.fileOneFree);
  EXPECT_EQ(tp.bells, 1);
  EXPECT_EQ(tp.row(1), "Driftlog: handled");
  EXPECT_EQ(tp.row(2), "");
}

TEST_F(ErrorTrap, ClearingTheTrapInsideTheHandlerReportsTheHandledError) {
  dir.write("present.txt", "data");
  const int status = tp.run([](Console& con) {
    console::openForReading(con, "present.txt", 2);
    console::setErrorTrap(con, clearInside);
    // Leaves the cursor in column 18 of row 1. The fatal message therefore starts on row 2, and
    // its own line end leaves the cursor at row 3, column 1.
    console::printText(con, "Driftlog: looking");
    console::openForReading(con, "nodir/missing.txt", 1);
    console::endProgram(con);
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(seen.calls, 1);
  EXPECT_EQ(tp.row(1), "Driftlog: looking");
  EXPECT_EQ(tp.row(2), "Path not found");
  EXPECT_EQ(tp.con.files[2].mode, FileMode::Closed);  // all files closed
  EXPECT_EQ(tp.cursorRowShown, 3);
  EXPECT_EQ(tp.cursorColumnShown, 1);
}

TEST_F(ErrorTrap, ClearingTheTrapOutsideAHandlerOnlyRemovesIt) {
  const int status = tp.run([](Console& con) {
    console::setErrorTrap(con, beepAndEnd);
    console::clearErrorTrap(con);
    console::printLine(con, "still running");
    console::locate(con, 0, 1);
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(seen.calls, 0);
  EXPECT_EQ(tp.row(1), "still running");
  EXPECT_EQ(tp.row(2), "Illegal function call");
}

// A handler cannot resume the program by returning: the original error is then reported, and the
// line behind setColor never runs.
TEST_F(ErrorTrap, AHandlerThatReturnsGivesTheFatalReport) {
  const int status = tp.run([](Console& con) {
    console::setErrorTrap(con, returnAtOnce);
    console::setColor(con, 40);
    console::printLine(con, "not reached");
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(seen.calls, 1);
  EXPECT_EQ(tp.row(1), "Illegal function call");
  EXPECT_EQ(tp.row(2), "");
}

// The failing open enters the handler, whose setColor fails in turn. That second error is reported
// directly, and calls stays at 1 because the trap is not entered again.
TEST_F(ErrorTrap, AnErrorInsideTheHandlerIsNotTrappedAgain) {
  const int status = tp.run([](Console& con) {
    console::setErrorTrap(con, failAgain);
    console::openForReading(con, "", 1);
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(seen.calls, 1);
  EXPECT_EQ(tp.row(1), "Illegal function call");
}

TEST_F(ErrorTrap, UntrappedErrorWritesItsMessageOnANewLineAndEndsWithZero) {
  dir.write("present.txt", "data");
  const int status = tp.run([](Console& con) {
    console::openForReading(con, "present.txt", 1);
    console::printText(con, "abc");
    // Number 1 is still in use from the first call, so this open fails while the cursor stands in
    // column 4 behind abc.
    console::openForReading(con, "present.txt", 1);
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(tp.row(1), "abc");
  EXPECT_EQ(tp.row(2), "File already open");
  EXPECT_EQ(tp.con.files[1].mode, FileMode::Closed);

  // In column 1 no empty line comes first.
  TestPlatform second;
  second.run([](Console& con) { console::openForReading(con, "missing.txt", 1); });
  EXPECT_EQ(second.row(1), "File not found");
}

TEST_F(ErrorTrap, UntrappedErrorOnRowTwentyFiveScrollsTheWindow) {
  const int status = tp.run([](Console& con) {
    console::setPrintWindow(con, 3, 23);
    console::printText(con, "top of window");
    console::locate(con, 25, 1);
    console::printText(con, "prompt");
    // Row 1 is neither inside the window 3..23 nor row 25, so locate fails with the cursor still
    // behind the prompt on row 25.
    console::locate(con, 1, 1);
  });
  EXPECT_EQ(status, 0);
  // The newline from row 25 scrolls rows 3..23 and the message's own line end scrolls them again.
  EXPECT_EQ(tp.row(25), "prompt");
  EXPECT_EQ(tp.row(3), "");
  EXPECT_EQ(tp.row(22), "Illegal function call");
  EXPECT_EQ(tp.row(23), "");
}

TEST_F(ErrorTrap, EndProgramClosesFilesAndEndsWithZero) {
  dir.write("present.txt", "data");
  const int status = tp.run([](Console& con) {
    console::openForReading(con, "present.txt", 1);
    console::openRecordFile(con, "present.txt", 3, 2);
    console::endProgram(con);
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(tp.exitStatus, 0);
  for (const auto& entry : tp.con.files)
    EXPECT_EQ(entry.mode, FileMode::Closed);
  EXPECT_EQ(tp.row(1), "");
}

}  // namespace
