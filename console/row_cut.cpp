// A row printed on its own and cut to a width, the other rows left as they were.
#include "console/screen.h"

#include "console/screen_parts.h"

namespace console {

using namespace screen;

namespace {

// The print window and a row's change marks, put aside while a row is printed on its own.
struct RowState {
  int top, bottom;
  uint8_t from, to;
};
RowState isolateRow(Console& con, int row, int bottom) {
  const auto r = static_cast<size_t>(row - 1);
  const RowState saved{con.top, con.bottom, con.changedFrom[r], con.changedTo[r]};
  con.top = row;
  con.bottom = bottom;
  con.changedFrom[r] = screenColumns + 1;
  con.changedTo[r] = 0;
  return saved;
}
void restoreRow(Console& con, int row, const RowState& saved) {
  con.top = saved.top;
  con.bottom = saved.bottom;
  noteWritten(con, row, saved.from, saved.to);
}

}  // namespace

void printRow(Console& con, int widest, Byte mark, RowPrint print, const void* context) {
  const int row = con.row;
  const auto r = static_cast<size_t>(row - 1);
  const Cell lastCell = cellAt(con, row, screenColumns);
  // On a window of this row alone a wrap only blanks the row, so a text that does not fit
  // leaves the other rows as they were and shows by a mark in the last column.
  RowState saved = isolateRow(con, row, row);
  print(con, context);
  if (con.changedTo[r] < screenColumns) {
    restoreRow(con, row, saved);
    return;
  }
  restoreRow(con, row, saved);

  // Cut: printed again over this row and the next (kept aside), so that a wrap no longer
  // blanks this row before its first characters are read.
  Cell* next = &con.cells[static_cast<size_t>(cellIndex(row + 1, 1))];
  Cell below[screenColumns];
  for (int c = 0; c < screenColumns; ++c)
    below[c] = next[c];
  saved = isolateRow(con, row, row + 1);
  con.row = row;
  con.column = 1;
  print(con, context);
  const int lastWritten = con.changedTo[r];
  restoreRow(con, row, saved);
  char text[screenColumns];
  const Cell* cells = &con.cells[static_cast<size_t>(cellIndex(row, 1))];
  for (int i = 0; i < widest - 1; ++i)
    text[i] = static_cast<char>(i < lastWritten ? cells[i].code : Byte(' '));
  text[widest - 1] = static_cast<char>(mark);
  for (int c = 0; c < screenColumns; ++c)
    next[c] = below[c];
  noteWritten(con, row + 1, 1, screenColumns);
  con.cells[static_cast<size_t>(cellIndex(row, screenColumns))] = lastCell;
  con.row = row;
  con.column = 1;
  printText(con, TextView(text, static_cast<size_t>(widest)));
}

}  // namespace console
