#include "console/screen.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "console/text.h"
#include "tests/support/error_probe.h"

namespace {

using console::Byte;
using console::Cell;
using console::ErrorCode;
using testing_support::TestPlatform;

class Screen : public ::testing::Test {
 protected:
  TestPlatform tp;
  console::Console& con = tp.con;

  // Puts a recognisable text on each of the given rows, whatever the window.
  void markRows(int first, int last) {
    const int top = con.top, bottom = con.bottom;
    console::resetPrintWindow(con);
    for (int r = first; r <= last; ++r) {
      console::locate(con, r, 1);
      console::printText(con, "row" + std::to_string(r));
    }
    console::setPrintWindow(con, top, bottom);
  }
  std::string mark(int r) { return "row" + std::to_string(r); }
  // Row r as the display shows it once it has been told what changed.
  std::string row(int r) {
    console::showScreen(con);
    return tp.row(r);
  }
  void expectCursor(int row, int column) {
    EXPECT_EQ(console::cursorRow(con), row);
    EXPECT_EQ(console::cursorColumn(con), column);
  }
};

TEST_F(Screen, StartsBlankAtHomeWithWindowOneToTwentyFour) {
  for (int r = 1; r <= 25; ++r)
    EXPECT_EQ(row(r), "");
  EXPECT_EQ(console::cellAt(con, 25, 80), (Cell{' ', 7}));
  expectCursor(1, 1);
  EXPECT_EQ(con.top, 1);
  EXPECT_EQ(con.bottom, 24);
  EXPECT_EQ(console::currentAttribute(con), 7);
}

// The screen a system leaves behind: every cell marked with its row, colour 3 on row 25.
std::array<Cell, 2000> leftScreen() {
  std::array<Cell, 2000> cells{};
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) {
      cells[static_cast<size_t>((r - 1) * 80 + c - 1)] =
          Cell{static_cast<Byte>('A' + r - 1), static_cast<Byte>(r == 25 ? 3 : 7)};
    }
  }
  return cells;
}

TEST_F(Screen, StartsFromTheScreenAndCursorItIsGiven) {
  const std::array<Cell, 2000> left = leftScreen();
  tp.startFrom(left, 10, 41);
  console::showScreen(con);
  EXPECT_EQ(tp.cellsShown, 0);  // the display shows these cells already
  for (int r = 1; r <= 25; ++r)
    EXPECT_EQ(console::cellAt(con, r, 80), left[static_cast<size_t>((r - 1) * 80 + 79)]);
  expectCursor(10, 41);
  EXPECT_EQ(con.top, 1);
  EXPECT_EQ(con.bottom, 24);
  console::printText(con, "xy");
  EXPECT_EQ(console::cellAt(con, 10, 40), (Cell{'J', 7}));
  EXPECT_EQ(console::cellAt(con, 10, 41), (Cell{'x', 7}));
  EXPECT_EQ(console::cellAt(con, 10, 42), (Cell{'y', 7}));
  EXPECT_EQ(console::cellAt(con, 10, 43), (Cell{'J', 7}));
}

// Left on row 25: rows 1-24 move up by one, row 24 is blank, row 25 is kept, and the cursor
// stands on row 24 in its column; the display hears of exactly the cells that changed.
TEST_F(Screen, StartsOnRowTwentyFourWhenLeftOnRowTwentyFive) {
  const std::array<Cell, 2000> left = leftScreen();
  for (int column : {1, 37, 80}) {
    TestPlatform fresh;
    fresh.startFrom(left, 25, column);
    console::showScreen(fresh.con);
    for (int r = 1; r <= 24; ++r) {
      const Cell expected = r < 24 ? Cell{static_cast<Byte>('A' + r), 7} : Cell{' ', 7};
      for (int c = 1; c <= 80; ++c) {
        ASSERT_EQ(console::cellAt(fresh.con, r, c), expected) << r << "," << c;
        ASSERT_EQ(fresh.cell(r, c), expected) << "shown " << r << "," << c;
      }
    }
    EXPECT_EQ(console::cellAt(fresh.con, 25, 1), (Cell{'Y', 3}));
    EXPECT_EQ(fresh.cell(25, 1), (Cell{'Y', 3}));
    EXPECT_EQ(fresh.cellsShown, 24 * 80);
    EXPECT_EQ(console::cursorRow(fresh.con), 24);
    EXPECT_EQ(console::cursorColumn(fresh.con), column);
  }
}

TEST_F(Screen, FitRuleMovesAShortTextThatDoesNotFitToTheNextLine) {
  console::locate(con, 5, 75);
  console::printText(con, "0123456789");
  EXPECT_EQ(row(5), "");
  EXPECT_EQ(row(6), "0123456789");
  expectCursor(6, 11);

  // Six characters fit exactly from column 75.
  console::locate(con, 8, 75);
  console::printText(con, "abcdef");
  EXPECT_EQ(row(8), std::string(74, ' ') + "abcdef");
}

TEST_F(Screen, TextLongerThanARowStartsInColumnOneAndWraps) {
  const std::string text = std::string(80, 'x') + "yyyyy";
  console::locate(con, 5, 3);
  console::printText(con, text);
  EXPECT_EQ(row(5), "");
  EXPECT_EQ(row(6), std::string(80, 'x'));
  EXPECT_EQ(row(7), "yyyyy");
  expectCursor(7, 6);
}

// Text known to hold no control code goes in by a shorter way, and must land as printText puts
// it: within the row, exactly to its end, past it, from a pending wrap, empty, and with codes
// below 32 that are glyphs.
TEST(PlainText, PrintsAsPrintTextDoes) {
  struct Case {
    int column;
    int before;  // glyphs printed first (80 leaves a pending wrap)
    std::string text;
  };
  const Case cases[] = {
      {1, 0, "12:34:56 "}, {75, 0, "abcdef"},
      {75, 0, "abcdefg"},  {3, 0, std::string(85, 'x')},
      {1, 80, "after"},    {10, 0, ""},
      {1, 80, ""},         {40, 0, std::string("\x01\x18\x19\xF8 ok")},
  };
  for (const Case& c : cases) {
    TestPlatform plain, usual;
    for (TestPlatform* tp : {&plain, &usual}) {
      console::locate(tp->con, 24, c.column);
      console::printText(tp->con, std::string(static_cast<size_t>(c.before), '-'));
    }
    console::printPlainText(plain.con, c.text);
    console::printText(usual.con, c.text);
    SCOPED_TRACE(c.column);
    SCOPED_TRACE(c.text);
    EXPECT_EQ(plain.con.cells, usual.con.cells);
    EXPECT_EQ(plain.con.changedFrom, usual.con.changedFrom);
    EXPECT_EQ(plain.con.changedTo, usual.con.changedTo);
    EXPECT_EQ(console::cursorRow(plain.con), console::cursorRow(usual.con));
    EXPECT_EQ(console::cursorColumn(plain.con), console::cursorColumn(usual.con));
    EXPECT_EQ(plain.con.column, usual.con.column);
  }
}

TEST_F(Screen, EightyCharactersLeaveTheWrapPendingUntilTheNextCharacter) {
  markRows(1, 1);
  console::locate(con, 5, 1);
  console::printText(con, std::string(80, 'a'));
  expectCursor(6, 1);
  EXPECT_EQ(con.row, 5);

  // At the window's bottom the pending wrap reports the same row and has not scrolled yet.
  console::locate(con, 24, 1);
  console::printText(con, std::string(80, 'b'));
  expectCursor(24, 1);
  EXPECT_EQ(row(1), mark(1));
  console::readKey(con);
  EXPECT_EQ(tp.cursorRowShown, 24);
  EXPECT_EQ(tp.cursorColumnShown, 80);  // the pending wrap shows in column 80

  console::printText(con, "c");
  EXPECT_EQ(row(1), "");
  EXPECT_EQ(row(4), std::string(80, 'a'));
  EXPECT_EQ(row(23), std::string(80, 'b'));
  EXPECT_EQ(row(24), "c");
  expectCursor(24, 2);
}

TEST_F(Screen, PendingWrapOnRowTwentyFiveReportsTheWindowBottom) {
  console::setPrintWindow(con, 3, 23);
  console::locate(con, 25, 1);
  console::printText(con, std::string(80, 'z'));
  expectCursor(23, 1);
}

TEST_F(Screen, LocateAcceptsOnlyWindowRowsAndRowTwentyFive) {
  console::setPrintWindow(con, 3, 23);
  struct Case {
    int row, column;
    bool ok;
  } cases[] = {{25, 1, true}, {24, 1, false}, {3, 1, true},   {23, 80, true},
               {2, 1, false}, {1, 1, false},  {26, 1, false}, {0, 1, false},
               {3, 0, false}, {3, 81, false}, {25, 80, true}, {25, 81, false}};
  for (const Case& c : cases) {
    const auto error = testing_support::errorOf(
        tp, [&](console::Console& k) { console::locate(k, c.row, c.column); });
    if (c.ok) {
      EXPECT_FALSE(error) << c.row << "," << c.column;
    } else {
      EXPECT_EQ(error, ErrorCode::IllegalFunctionCall) << c.row << "," << c.column;
    }
  }
}

TEST_F(Screen, NewlineOnRowTwentyFiveScrollsTheWindowAndKeepsRowTwentyFive) {
  markRows(1, 24);
  console::setPrintWindow(con, 3, 23);
  console::locate(con, 25, 71);
  console::printText(con, "ABCDEFGHIJ");
  console::locate(con, 25, 1);
  console::printLine(con, console::spaces(con, 79));

  EXPECT_EQ(row(25), std::string(79, ' ') + "J");
  EXPECT_EQ(row(1), mark(1));
  EXPECT_EQ(row(2), mark(2));
  EXPECT_EQ(row(3), mark(4));
  EXPECT_EQ(row(22), mark(23));
  EXPECT_EQ(row(23), "");
  EXPECT_EQ(row(24), mark(24));
  expectCursor(23, 1);
}

TEST_F(Screen, NewlineStepsDownOutsideTheWindow) {
  console::setPrintWindow(con, 3, 23);
  markRows(1, 25);
  // Above the window the cursor steps down into it without scrolling.
  con.row = 1;
  console::newline(con);
  expectCursor(2, 1);
  console::newline(con);
  expectCursor(3, 1);
  EXPECT_EQ(row(3), mark(3));
  // Between the window's bottom and row 25 it steps down too.
  con.row = 24;
  console::newline(con);
  expectCursor(25, 1);
  EXPECT_EQ(row(23), mark(23));
  console::newline(con);
  expectCursor(23, 1);
  EXPECT_EQ(row(22), mark(23));
}

TEST_F(Screen, OneRowWindowWritesOnlyItsRowAndANewlineClearsIt) {
  markRows(9, 11);
  console::setPrintWindow(con, 10, 10);
  expectCursor(10, 1);
  console::locate(con, 10, 5);
  console::printText(con, "abc");
  EXPECT_EQ(row(10), "row1abc");
  console::newline(con);
  EXPECT_EQ(row(10), "");
  EXPECT_EQ(row(9), mark(9));
  EXPECT_EQ(row(11), mark(11));
  expectCursor(10, 1);

  console::printText(con, std::string(80, 'p') + "qqqqq");
  EXPECT_EQ(row(10), "qqqqq");
  EXPECT_EQ(row(9), mark(9));
  EXPECT_EQ(row(11), mark(11));
}

TEST_F(Screen, ClearWindowBlanksTheWindowAndRowTwentyFiveOnly) {
  markRows(1, 25);
  console::setPrintWindow(con, 7, 25);
  console::locate(con, 12, 4);
  console::clearWindow(con);
  for (int r = 1; r <= 6; ++r)
    EXPECT_EQ(row(r), mark(r));
  for (int r = 7; r <= 25; ++r)
    EXPECT_EQ(row(r), "");
  expectCursor(7, 1);

  markRows(1, 25);
  console::setPrintWindow(con, 3, 23);
  console::clearWindow(con);
  EXPECT_EQ(row(2), mark(2));
  EXPECT_EQ(row(3), "");
  EXPECT_EQ(row(23), "");
  EXPECT_EQ(row(24), mark(24));
  EXPECT_EQ(row(25), "");
  expectCursor(3, 1);
}

TEST_F(Screen, ResetWindowMakesANewlineOnRowTwentyFiveScrollTheWholeScreen) {
  markRows(1, 25);
  console::setPrintWindow(con, 3, 23);
  console::resetPrintWindow(con);
  expectCursor(1, 1);
  console::locate(con, 25, 1);
  console::newline(con);
  EXPECT_EQ(row(1), mark(2));
  EXPECT_EQ(row(24), mark(25));
  EXPECT_EQ(row(25), "");
  expectCursor(25, 1);
}

TEST_F(Screen, SetPrintWindowChecksItsRowsAndHomesTheCursor) {
  struct Case {
    int top, bottom;
    bool ok;
  } cases[] = {{1, 25, true}, {3, 23, true},  {25, 25, true}, {0, 5, false},
               {5, 4, false}, {1, 26, false}, {-1, 3, false}};
  for (const Case& c : cases) {
    const auto error = testing_support::errorOf(
        tp, [&](console::Console& k) { console::setPrintWindow(k, c.top, c.bottom); });
    if (c.ok) {
      EXPECT_FALSE(error);
      EXPECT_EQ(con.top, c.top);
      EXPECT_EQ(con.bottom, c.bottom);
      expectCursor(c.top, 1);
    } else {
      EXPECT_EQ(error, ErrorCode::IllegalFunctionCall) << c.top << ".." << c.bottom;
    }
  }
}

TEST_F(Screen, ControlCodesActAndDrawNothing) {
  console::setPrintWindow(con, 3, 23);
  console::locate(con, 5, 10);

  console::putChar(con, 7);
  EXPECT_EQ(tp.bells, 1);
  expectCursor(5, 10);

  console::putChar(con, 13);
  expectCursor(6, 1);
  console::putChar(con, 10);
  expectCursor(7, 1);

  console::putChar(con, 28);
  expectCursor(7, 2);
  console::putChar(con, 29);
  console::putChar(con, 29);  // stops at column 1
  expectCursor(7, 1);
  console::putChar(con, 31);
  expectCursor(8, 1);
  console::putChar(con, 30);
  expectCursor(7, 1);

  console::putChar(con, 11);
  expectCursor(3, 1);
  console::putChar(con, 30);  // never leaves the window at its top
  expectCursor(3, 1);
  console::locate(con, 23, 80);
  console::putChar(con, 28);  // stops at column 80
  console::putChar(con, 31);  // never scrolls at the bottom
  expectCursor(23, 80);

  for (int r = 1; r <= 25; ++r)
    EXPECT_EQ(row(r), "") << r;
}

TEST_F(Screen, CursorMovesFromAPendingWrapStartAtColumnEighty) {
  console::locate(con, 5, 1);
  console::printText(con, std::string(80, 'w'));
  console::putChar(con, 29);
  expectCursor(5, 79);
  console::printText(con, "x");
  EXPECT_EQ(row(5), std::string(78, 'w') + "xw");
}

TEST_F(Screen, TabWritesBlanksToTheNextStop) {
  struct Case {
    int from, to;
  } cases[] = {{1, 9}, {2, 9}, {8, 9}, {9, 17}, {12, 17}, {72, 73}, {73, 81}, {80, 81}};
  for (const Case& c : cases) {
    console::resetPrintWindow(con);
    console::locate(con, 5, 1);
    console::printText(con, std::string(80, '#'));
    console::locate(con, 5, c.from);
    console::putChar(con, 9);
    EXPECT_EQ(con.column, c.to) << "from " << c.from;
    for (int k = 1; k <= 80; ++k) {
      const Byte expected = k >= c.from && k < c.to ? ' ' : '#';
      EXPECT_EQ(console::cellAt(con, 5, k).code, expected) << "from " << c.from << " at " << k;
    }
  }
}

TEST_F(Screen, FormFeedBlanksTheWindowButNotRowTwentyFive) {
  markRows(1, 25);
  console::resetPrintWindow(con);
  console::locate(con, 10, 3);
  console::putChar(con, 12);
  for (int r = 1; r <= 24; ++r)
    EXPECT_EQ(row(r), "") << r;
  EXPECT_EQ(row(25), mark(25));
  expectCursor(1, 1);

  markRows(1, 25);
  console::setPrintWindow(con, 3, 23);
  console::putChar(con, 12);
  EXPECT_EQ(row(2), mark(2));
  EXPECT_EQ(row(3), "");
  EXPECT_EQ(row(24), mark(24));
  EXPECT_EQ(row(25), mark(25));
}

TEST_F(Screen, OtherCodesAreDrawnAsGlyphs) {
  const Byte codes[] = {0, 1, 6, 8, 14, 24, 25, 26, 27, 34, 127, 248, 255};
  for (Byte code : codes)
    console::putChar(con, code);
  for (size_t i = 0; i < sizeof codes; ++i) {
    EXPECT_EQ(console::cellAt(con, 1, static_cast<int>(i) + 1).code, codes[i]);
  }
  expectCursor(1, static_cast<int>(sizeof codes) + 1);
}

TEST_F(Screen, ColoursMakeTheAttributeAndAreChecked) {
  struct Case {
    int foreground;
    Byte attribute;
  } cases[] = {{7, 0x07}, {8, 0x08}, {15, 0x0F}, {0, 0x00}, {16, 0x80}, {23, 0x87}, {31, 0x8F}};
  for (const Case& c : cases) {
    console::setColor(con, c.foreground);
    console::printText(con, "a");
    EXPECT_EQ(console::cellAt(con, console::cursorRow(con), console::cursorColumn(con) - 1),
              (Cell{'a', c.attribute}))
        << c.foreground;
  }
  for (int bad : {-1, 32, 255}) {
    EXPECT_EQ(testing_support::errorOf(tp, [&](console::Console& k) { console::setColor(k, bad); }),
              ErrorCode::IllegalFunctionCall);
  }
}

TEST_F(Screen, TheDisplayIsToldOnlyOfCellsThatChanged) {
  console::printText(con, "Hello");
  EXPECT_EQ(tp.cellsShown, 0);  // nothing until the screen must be seen
  console::showScreen(con);
  EXPECT_EQ(tp.cellsShown, 5);
  console::locate(con, 1, 1);
  console::printText(con, "Help!");  // "Hel" is already there
  console::showScreen(con);
  EXPECT_EQ(tp.cellsShown, 7);
  console::clearWindow(con);  // five cells were not blank
  console::showScreen(con);
  EXPECT_EQ(tp.cellsShown, 12);
  console::clearWindow(con);
  console::showScreen(con);
  EXPECT_EQ(tp.cellsShown, 12);

  // A colour change alone is a change.
  console::locate(con, 3, 1);
  console::printText(con, "ab");
  console::showScreen(con);
  console::setColor(con, 15);
  console::locate(con, 3, 1);
  console::printText(con, "ab");
  console::showScreen(con);
  EXPECT_EQ(tp.cellsShown, 16);

  // Scrolling shows only the cells that differ from the row below.
  console::resetPrintWindow(con);
  console::locate(con, 25, 1);
  console::newline(con);  // "ab" moves from row 3 to row 2
  console::showScreen(con);
  EXPECT_EQ(tp.cellsShown, 20);

  // Several changes between two showings reach the display once, in runs.
  console::locate(con, 10, 1);
  console::printText(con, "xyz");
  console::locate(con, 10, 1);
  console::printText(con, "XYZ");
  console::readKey(con);
  EXPECT_EQ(tp.cellsShown, 23);

  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c)
      ASSERT_EQ(tp.cell(r, c), console::cellAt(con, r, c));
  }
}

// A row printed straight into the cells, as printText of its whole text would show it: whole
// when it fits in 79 columns, else its first 78 characters and the mark; the rest of the row,
// the window, the cursor behind the row and every other row as printText leaves them.
TEST_F(Screen, PrintRowShowsARowWholeOrCutAndTouchesNoOtherRow) {
  struct Case {
    std::vector<std::string> pieces;  // printText each
    std::string shown;
    int column;  // the cursor's afterwards
  } cases[] = {
      {{"short ", "row"}, "short row", 10},
      {{std::string(79, 'a')}, std::string(79, 'a'), 80},
      {{std::string(80, 'b')}, std::string(78, 'b') + "\xAF", 80},
      {{std::string(120, 'c'), "tail"}, std::string(78, 'c') + "\xAF", 80},
      // The fit rule moves the second piece on: the columns it skipped show as blanks.
      {{std::string(70, 'd'), std::string(20, 'e')},
       std::string(70, 'd') + std::string(8, ' ') + "\xAF",
       80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    console::setPrintWindow(con, 3, 23);
    markRows(3, 23);
    console::locate(con, 5, 1);
    console::printText(con, std::string(80, 'x'));  // what the row printed over held
    console::locate(con, 5, 1);
    console::printRow(
        con, 79, 0xAF,
        [](console::Console& target, const void* context) {
          for (const std::string& piece : *static_cast<const std::vector<std::string>*>(context))
            console::printText(target, piece);
        },
        &c.pieces);
    EXPECT_EQ(row(5), c.shown + std::string(80 - c.shown.size(), 'x'));
    for (int r : {4, 6, 7})
      EXPECT_EQ(row(r), mark(r));
    expectCursor(5, c.column);
    EXPECT_EQ(con.top, 3);
    EXPECT_EQ(con.bottom, 23);
  }
}

TEST_F(Screen, EmptyTextWritesNothingAndPrintLineEndsTheLine) {
  console::locate(con, 4, 80);
  console::printText(con, "x");
  console::printText(con, "");
  EXPECT_EQ(con.column, 81);  // still pending
  console::printLine(con, "");
  expectCursor(5, 1);
  console::printLine(con, "");
  expectCursor(6, 1);
  console::showScreen(con);
  EXPECT_EQ(tp.cellsShown, 1);
}

TEST_F(Screen, ReadKeyGivesNothingACharacterOrAnExtendedReading) {
  tp.pushNoKey();
  tp.pushKey("a");
  tp.pushKey(TestPlatform::extended(72));
  EXPECT_EQ(console::readKey(con), console::Text(""));
  EXPECT_EQ(console::readKey(con), console::Text("a"));
  const console::Text up = console::readKey(con);
  ASSERT_EQ(up.length(), 2);
  EXPECT_EQ(up[0], 0);
  EXPECT_EQ(up[1], 72);
  EXPECT_EQ(tp.polls, 3);

  console::locate(con, 7, 12);
  console::readKey(con);
  EXPECT_EQ(tp.cursorRowShown, 7);
  EXPECT_EQ(tp.cursorColumnShown, 12);
}

}  // namespace
