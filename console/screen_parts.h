// The parts of the screen that its files share: the change marks, the attribute, the blank
// rows, the newline's step and the glyph store. Not for the programs.
#pragma once

#include "console/console.h"

namespace console::screen {

constexpr int pendingWrap = screenColumns + 1;

// Notes that columns from..to of a row were written, for the next showScreen.
[[gnu::always_inline]] inline void noteWritten(Console& con, int row, int from, int to) {
  uint8_t& first = con.changedFrom[static_cast<size_t>(row - 1)];
  uint8_t& last = con.changedTo[static_cast<size_t>(row - 1)];
  if (from < first) first = static_cast<uint8_t>(from);
  if (to > last) last = static_cast<uint8_t>(to);
}

[[gnu::always_inline]] inline Byte attributeOf(const Console& con) {
  const int blink = (con.foreground & 16) != 0 ? 0x80 : 0;
  return static_cast<Byte>(blink | ((con.background & 7) << 4) | (con.foreground & 15));
}

inline Cell blankCell(const Console& con) {
  return Cell{' ', static_cast<Byte>(((con.background & 7) << 4) | 7)};
}

// Blanks rows first..last, which lie one after the other in the cells.
void blankRows(Console& con, int first, int last);
void blankRow(Console& con, int row);
// The window's rows move up by one; its bottom row becomes blank.
void scrollWindow(Console& con);

// What a newline does to the cursor's row: from row 25 it first goes to the window's bottom
// row; on the window's bottom row the window scrolls and the cursor stays; from any other row,
// above the window too, it steps down one row.
struct NewlineStep {
  int row;
  bool scrolls;
};
inline NewlineStep newlineStep(const Console& con) {
  const int row = con.row == screenRows ? con.bottom : con.row;
  return row == con.bottom ? NewlineStep{row, true} : NewlineStep{row + 1, false};
}

// The column where the cursor is shown: a pending wrap shows in column 80.
inline int shownColumn(const Console& con) {
  return con.column > screenColumns ? screenColumns : con.column;
}

// The cursor to column 1 of the window's top row.
inline void home(Console& con) {
  con.row = con.top;
  con.column = 1;
}

// Whether character output acts on `code` instead of drawing it: 7, 9-13 and 28-31.
bool isControl(Byte code);

// Stores up to `count` codes as cells of this attribute, stopping at a control code; gives how
// many. Apart from its caller so that its loop keeps everything in registers. `plain`: the codes
// are known to hold no control code, so none is looked at.
template <bool plain>
int storeGlyphs(Cell* cells, const Byte* codes, int count, Byte attribute);

}  // namespace console::screen
