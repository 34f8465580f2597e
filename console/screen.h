// The text screen, the print window, character output and the keyboard.
#pragma once

#include <span>

#include "console/console.h"

namespace console {

// The cell at (row, column), both from 1.
Cell cellAt(const Console& con, int row, int column);
// The attribute byte for characters written now (current foreground and background).
Byte currentAttribute(const Console& con);
// Writes one cell as it is, without character output (a control code's glyph, say).
void setCell(Console& con, int row, int column, Cell cell);

// Character output of one code at the cursor: control codes act, every other code is drawn as its
// glyph; a pending wrap is resolved by a newline first.
void putChar(Console& con, Byte code);
// Character output of every code of `text` in turn, as putChar would do it (no fit rule).
void putText(Console& con, TextView text);
// putText for a text known to hold no control code (digits, the programs' own fixed texts).
void putPlainText(Console& con, TextView text);
// Newline: a newline on row 25 first moves to the window's bottom row; at the window's bottom
// the window scrolls, elsewhere the cursor steps down (above the window too).
void newline(Console& con);

// Start-up on a system whose screen the program takes over (DOS): the console starts from the
// cells and the cursor that it left, not from a blank screen. A cursor left on row 25 scrolls
// the window's rows 1-24 up by one and moves to row 24 in the same column. A console that is
// not started this way starts blank with the cursor at (1, 1). `cells` may be the console's own.
void startFrom(Console& con, std::span<const Cell, screenRows * screenColumns> cells, int row,
               int column);

// A text longer than the room left on the row, printed while the cursor is not in column 1,
// starts on the next row (the fit rule); the empty text does nothing at all.
void printText(Console& con, TextView text);
// printText for a text known to hold no control code.
void printPlainText(Console& con, TextView text);
// printText, then a newline.
void printLine(Console& con, TextView text);
// Prints one row's text straight into the cells: `print` writes it from column 1 of the cursor's
// row (not row 25) with the console's operations. A text wider than `widest` columns shows as
// printText would show its first widest - 1 characters and `mark` (columns that the text
// skipped by the fit rule as blanks); no other row changes. Texts of up to two screen rows (all
// that the programs print) are cut this way; a longer one would show other characters.
using RowPrint = void (*)(Console& con, const void* context);
void printRow(Console& con, int widest, Byte mark, RowPrint print, const void* context);
// Moves the cursor to (row, column). The row must lie inside the print window, except that row
// 25 is always accepted.
void locate(Console& con, int row, int column);
// Makes rows top..bottom the print window and moves the cursor to its top left.
void setPrintWindow(Console& con, int top, int bottom);
// Makes the whole screen, rows 1-25, the print window and moves the cursor to its top left.
void resetPrintWindow(Console& con);
// Blanks the window's rows and row 25, wherever the window is.
void clearWindow(Console& con);
// The foreground of what is written from now on: 0..15, or 16..31 for the same blinking.
void setColor(Console& con, int foreground);
// The cursor's row and column. While a wrap is pending (a glyph was just written in column 80)
// the cursor is reported where the next glyph will go: column 1 of the row that a newline would
// move to.
int cursorRow(const Console& con);
int cursorColumn(const Console& con);
// Shows the screen as it is, then sounds the bell.
void beep(Console& con);

// Tells the display what changed since it was last told, and where the cursor stands. Key
// polls, the bell and the program's end do this themselves.
void showScreen(Console& con);

// Never waits: "" when no key waits, one character, or code 0 and the scan code.
Text readKey(Console& con);

}  // namespace console
