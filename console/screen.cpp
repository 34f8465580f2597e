#include "console/screen.h"

#include "console/runtime.h"

namespace console {

namespace {

constexpr int pendingWrap = screenColumns + 1;

Cell& cellRef(Console& con, int row, int column) {
  return con.cells[static_cast<size_t>((row - 1) * screenColumns + (column - 1))];
}

// Every cell change goes through here, so the display hears only of cells that really change.
void store(Console& con, int row, int column, Cell cell) {
  Cell& held = cellRef(con, row, column);
  if (held == cell) return;
  held = cell;
  con.platform.display.showCell(row, column, cell);
}

Cell blankCell(const Console& con) {
  return Cell{' ', static_cast<Byte>(((con.background & 7) << 4) | 7)};
}

void blankRow(Console& con, int row) {
  const Cell blank = blankCell(con);
  for (int c = 1; c <= screenColumns; ++c)
    store(con, row, c, blank);
}

// The window's rows move up by one; its bottom row becomes blank.
void scrollWindow(Console& con) {
  for (int r = con.top; r < con.bottom; ++r) {
    for (int c = 1; c <= screenColumns; ++c)
      store(con, r, c, cellRef(con, r + 1, c));
  }
  blankRow(con, con.bottom);
}

void drawGlyph(Console& con, Byte code) {
  if (con.column == pendingWrap) newline(con);
  store(con, con.row, con.column, Cell{code, currentAttribute(con)});
  ++con.column;
}

void home(Console& con) {
  con.row = con.top;
  con.column = 1;
}

}  // namespace

Cell cellAt(const Console& con, int row, int column) {
  return con.cells[static_cast<size_t>((row - 1) * screenColumns + (column - 1))];
}

Byte currentAttribute(const Console& con) {
  const int blink = (con.foreground & 16) != 0 ? 0x80 : 0;
  return static_cast<Byte>(blink | ((con.background & 7) << 4) | (con.foreground & 15));
}

void newline(Console& con) {
  con.column = 1;
  // A newline on row 25 below the window first moves to the window's bottom row.
  if (con.row == screenRows) con.row = con.bottom;
  if (con.row == con.bottom) {
    scrollWindow(con);
  } else {
    ++con.row;
  }
}

void putChar(Console& con, Byte code) {
  // Cursor moves treat a pending wrap as the column where the cursor is shown (80).
  const int shownColumn = con.column > screenColumns ? screenColumns : con.column;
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
    case 29:  // left, stopping at column 1
      con.column = shownColumn > 1 ? shownColumn - 1 : 1;
      return;
    case 30:  // up, never past the window's top row; never scrolls
      con.column = shownColumn;
      if (con.row > con.top) --con.row;
      return;
    case 31:  // down, never past the window's bottom row; never scrolls
      con.column = shownColumn;
      if (con.row < con.bottom) ++con.row;
      return;
    default:
      drawGlyph(con, code);
      return;
  }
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

void printText(Console& con, TextView text) {
  const int room = pendingWrap - con.column;
  if (static_cast<long>(text.size()) > room && con.column != 1) newline(con);
  for (char c : text)
    putChar(con, static_cast<Byte>(c));
}

void printLine(Console& con, TextView text) {
  printText(con, text);
  newline(con);
}

void locate(Console& con, int row, int column) {
  const bool rowOk = (row >= con.top && row <= con.bottom) || row == screenRows;
  if (!rowOk || column < 1 || column > screenColumns) {
    raiseError(con, ErrorCode::IllegalFunctionCall);
  }
  con.row = row;
  con.column = column;
}

void setPrintWindow(Console& con, int top, int bottom) {
  if (top < 1 || top > bottom || bottom > screenRows) {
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
  for (int r = con.top; r <= con.bottom; ++r)
    blankRow(con, r);
  if (con.bottom < screenRows) blankRow(con, screenRows);
  home(con);
}

void setColor(Console& con, int foreground) {
  if (foreground < 0 || foreground > 31) raiseError(con, ErrorCode::IllegalFunctionCall);
  con.foreground = foreground;
}

int cursorRow(const Console& con) {
  if (con.column != pendingWrap) return con.row;
  if (con.row == screenRows) return con.bottom;
  if (con.row == con.bottom) return con.row;
  return con.row + 1;
}

int cursorColumn(const Console& con) {
  return con.column == pendingWrap ? 1 : con.column;
}

void beep(Console& con) {
  con.platform.display.bell();
}

Text readKey(Console& con) {
  con.platform.display.showCursor(con.row, con.column > screenColumns ? screenColumns : con.column);
  Byte reading[2] = {0, 0};
  const int count = con.platform.keyboard.pollKey(reading);
  Text key;
  for (int i = 0; i < count && i < 2; ++i)
    key.push(reading[i]);
  return key;
}

}  // namespace console
