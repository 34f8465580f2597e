// The screen's storage and the cursor: the cells, their attribute, the start from a screen
// left by another program, the cursor's place.
#include "console/screen.h"

#include "console/runtime.h"
#include "console/screen_parts.h"

namespace console {

using namespace screen;

Cell cellAt(const Console& con, int row, int column) {
  return con.cells[static_cast<size_t>(cellIndex(row, column))];
}

void setCell(Console& con, int row, int column, Cell cell) {
  const int index = cellIndex(row, column);
  con.cells[static_cast<size_t>(index)] = cell;
  noteWritten(con, row, column, column);
}

Byte currentAttribute(const Console& con) {
  return attributeOf(con);
}

void startFrom(Console& con, std::span<const Cell, screenRows * screenColumns> cells, int row,
               int column) {
  // The display shows these cells already: they are taken over, not drawn again.
  for (size_t i = 0; i < con.cells.size(); ++i)
    con.cells[i] = cells[i];
  con.row = row < 1 ? 1 : row > screenRows ? screenRows : row;
  con.column = column < 1 ? 1 : column > screenColumns ? screenColumns : column;
  if (con.row == screenRows) {
    scrollWindow(con);
    con.row = con.bottom;
  }
}

void locate(Console& con, int row, int column) {
  const bool rowOk = (row >= con.top && row <= con.bottom) || row == screenRows;
  if (!rowOk || column < 1 || column > screenColumns) {
    raiseError(con, ErrorCode::IllegalFunctionCall);
  }
  con.row = row;
  con.column = column;
}

int cursorRow(const Console& con) {
  return con.column == pendingWrap ? newlineStep(con).row : con.row;
}

int cursorColumn(const Console& con) {
  return con.column == pendingWrap ? 1 : con.column;
}

}  // namespace console
