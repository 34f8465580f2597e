// The print window: its rows, their blanking and scrolling, and the newline.
#include "console/screen.h"

#include "console/runtime.h"
#include "console/screen_parts.h"

namespace console {

using namespace screen;

namespace screen {

void blankRows(Console& con, int first, int last) {
  const Cell blank = blankCell(con);
  // Two blank cells a store.
  const Cell pair[2] = {blank, blank};
  uint32_t twoBlanks;
  __builtin_memcpy(&twoBlanks, pair, sizeof twoBlanks);
  auto* cells =
      reinterpret_cast<unsigned char*>(&con.cells[static_cast<size_t>(cellIndex(first, 1))]);
  // Must be even, since cells are stored in pairs; 80 columns a row ensure it.
  const int count = (last - first + 1) * screenColumns;
#if defined(__i386__)
  // One string instruction on the DOS build's 386.
  auto pairs = static_cast<uint32_t>(count / 2);
  // The instruction advances the address and counts the pairs down, so both are in-out operands;
  // "memory" tells the compiler that the cells changed.
  asm volatile("rep stosl" : "+D"(cells), "+c"(pairs) : "a"(twoBlanks) : "memory");
#else
  for (int c = 0; c < count; c += 2)
    __builtin_memcpy(cells + c * sizeof(Cell), &twoBlanks, sizeof twoBlanks);
#endif
  for (int r = first; r <= last; ++r)
    noteWritten(con, r, 1, screenColumns);
}

void blankRow(Console& con, int row) {
  blankRows(con, row, row);
}

void scrollWindow(Console& con) {
  Cell* cells = &con.cells[static_cast<size_t>(cellIndex(con.top, 1))];
  // 0 for a window of one row, which is then only blanked; printRow relies on this.
  const int count = (con.bottom - con.top) * screenColumns;
  // Source and target overlap, so the copy runs upwards: each row is read before it is
  // overwritten.
  for (int i = 0; i < count; ++i)
    cells[i] = cells[i + screenColumns];
  for (int r = con.top; r < con.bottom; ++r)
    noteWritten(con, r, 1, screenColumns);
  blankRow(con, con.bottom);
}

}  // namespace screen

void newline(Console& con) {
  const NewlineStep step = newlineStep(con);
  // In a window of rows 1-24, a cursor on row 24 or 25 scrolls and ends on row 24.
  if (step.scrolls) scrollWindow(con);
  con.row = step.row;
  con.column = 1;
}

void setPrintWindow(Console& con, int top, int bottom) {
  if (top < 1 || top > bottom || bottom > screenRows) {
    // Does not return, so a refused window leaves the old one and the cursor unchanged.
    raiseError(con, ErrorCode::IllegalFunctionCall);
  }
  con.top = top;
  con.bottom = bottom;
  home(con);
}

void resetPrintWindow(Console& con) {
  con.top = 1;
  con.bottom = screenRows;
  home(con);
}

void clearWindow(Console& con) {
  blankRows(con, con.top, con.bottom);
  // A window that reaches row 25 has had it blanked already.
  if (con.bottom < screenRows) blankRow(con, screenRows);
  home(con);
}

}  // namespace console
