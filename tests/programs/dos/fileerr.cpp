// FILEERR.COM HOW NAME: opens NAME through the console on DOS and writes what happened to
// standard output: "ok LENGTH" or the number of the run-time error. HOW is R (openForReading),
// M (openRecordFile that must find the file, as the log viewer opens its log) or C (one that
// creates a missing file).
#include "console/files.h"
#include "console/runtime.h"
#include "platform/dos/program.h"
#include "tests/programs/dos/dos_tools.h"

extern "C" const char programTag[] = "FILEERR: $";

namespace {

void writeNumber(int32_t n) {
  char line[16];
  int at = sizeof line;
  line[--at] = '\n';
  line[--at] = '\r';
  do {
    line[--at] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  dos::writeHandle(1, line + at, static_cast<uint16_t>(sizeof line - at));
}

void trapped(console::Console& con) {
  writeNumber(static_cast<int>(con.currentError));
  dos::exitProgram(0);
}

void run(console::Console& con) {
  std::string_view tail = dos_tools::commandTail();
  const std::string_view how = dos_tools::nextWord(tail);
  const std::string_view name = dos_tools::nextWord(tail);
  console::setErrorTrap(con, trapped);
  if (how == "R") {
    console::openForReading(con, name, 1);
  } else {
    console::openRecordFile(
        con, name, 1, 27,
        how == "C" ? console::RecordOpen::CreateIfMissing : console::RecordOpen::MustExist);
  }
  const int64_t length = console::fileLength(con, 1);
  dos::writeHandle(1, "ok ", 3);
  writeNumber(static_cast<int32_t>(length));
  console::closeAllFiles(con);
  dos::exitProgram(0);
}

}  // namespace

extern "C" [[noreturn]] void dosMain() {
  dos::runProgram(run);
}
