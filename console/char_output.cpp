// Character output: control codes and glyphs at the cursor, runs of glyphs, the fit rule and
// the colour.
#include "console/screen.h"

#include "console/runtime.h"
#include "console/screen_parts.h"

namespace console {

using namespace screen;

namespace {

// The codes that character output acts on instead of drawing: 7, 9-13 and 28-31.
constexpr uint32_t controlCodes = (1u << 7) | (0x1Fu << 9) | (0xFu << 28);

void drawGlyph(Console& con, Byte code) {
  if (con.column == pendingWrap) newline(con);
  const int index = cellIndex(con.row, con.column);
  con.cells[static_cast<size_t>(index)] = Cell{code, attributeOf(con)};
  noteWritten(con, con.row, con.column, con.column);
  ++con.column;
}

// Stores a run of glyphs from the cursor, within its row, and moves the cursor behind them;
// gives how many were stored (up to a control code, unless the run is `plain`).
template <bool plain>
int putRun(Console& con, const char* codes, int count, Byte attribute) {
  Cell* cells = &con.cells[static_cast<size_t>(cellIndex(con.row, con.column))];
  const int written =
      storeGlyphs<plain>(cells, reinterpret_cast<const Byte*>(codes), count, attribute);
  noteWritten(con, con.row, con.column, con.column + written - 1);
  con.column += written;
  return written;
}

// The fit rule: a text that does not fit the rest of the row starts on the next, unless the
// cursor is at the row's start already.
void fitText(Console& con, TextView text) {
  const int room = pendingWrap - con.column;
  if (static_cast<long>(text.size()) > room && con.column != 1) newline(con);
}

}  // namespace

// Out of line: the glyph loops ask only for codes below 32, and keep their registers.
[[gnu::noinline]] bool screen::isControl(Byte code) {
  return code < 32 && ((controlCodes >> code) & 1u) != 0;
}

void putChar(Console& con, Byte code) {
  switch (code) {
    case 7:
      beep(con);
      return;
    case 9:
      // Blanks up to the next tab stop (9, 17, 25, ...), at least one.
      do {
        drawGlyph(con, ' ');
      } while (con.column <= screenColumns && (con.column - 1) % 8 != 0);
      return;
    case 10:
    case 13:
      newline(con);
      return;
    case 11:
      home(con);
      return;
    case 12:
      for (int r = con.top; r <= con.bottom && r < screenRows; ++r)
        blankRow(con, r);
      home(con);
      return;
    case 28:  // right, stopping at column 80
      if (con.column < screenColumns) ++con.column;
      return;
    // Cursor moves take a pending wrap for the column where the cursor is shown (80).
    case 29:  // left, stopping at column 1
      con.column = shownColumn(con) > 1 ? shownColumn(con) - 1 : 1;
      return;
    case 30:  // up, never past the window's top row; never scrolls
      con.column = shownColumn(con);
      if (con.row > con.top) --con.row;
      return;
    case 31:  // down, never past the window's bottom row; never scrolls
      con.column = shownColumn(con);
      if (con.row < con.bottom) ++con.row;
      return;
    default:
      drawGlyph(con, code);
      return;
  }
}

void putText(Console& con, TextView text) {
  const size_t n = text.size();
  size_t i = 0;
  // A control code may beep, never change the colour: one attribute for the whole text.
  const Byte attribute = attributeOf(con);
  while (i < n) {
    const auto code = static_cast<Byte>(text[i]);
    if (code < 32 && isControl(code)) {
      putChar(con, code);
      ++i;
      continue;
    }
    // A run of glyphs, as far as the row goes: stored as drawGlyph would store them one by one.
    if (con.column == pendingWrap) newline(con);
    const size_t room = static_cast<size_t>(pendingWrap - con.column);
    i += static_cast<size_t>(putRun<false>(
        con, text.data() + i, static_cast<int>(n - i < room ? n - i : room), attribute));
  }
}

void printText(Console& con, TextView text) {
  fitText(con, text);
  putText(con, text);
}

void putPlainText(Console& con, TextView text) {
  const int room = pendingWrap - con.column;
  // Most texts fit the row: one run of glyphs, no code looked at.
  if (static_cast<long>(text.size()) > room || con.column == pendingWrap || text.empty()) {
    putText(con, text);
    return;
  }
  putRun<true>(con, text.data(), static_cast<int>(text.size()), attributeOf(con));
}

void printPlainText(Console& con, TextView text) {
  fitText(con, text);
  putPlainText(con, text);
}

void printLine(Console& con, TextView text) {
  printText(con, text);
  newline(con);
}

void setColor(Console& con, int foreground) {
  if (foreground < 0 || foreground > 31) raiseError(con, ErrorCode::IllegalFunctionCall);
  con.foreground = foreground;
}

}  // namespace console
