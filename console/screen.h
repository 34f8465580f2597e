// The text screen, the print window, character output and the keyboard.
#pragma once

#include <span>

#include "console/console.h"

namespace console {

// The cell at (row, column), both from 1.
Cell cellAt(const Console& con, int row, int column);
// The attribute byte for characters written now (current foreground and background).
Byte currentAttribute(const Console& con);

// Character output of one code at the cursor: control codes act, every other code is drawn as its
// glyph; a pending wrap is resolved by a newline first.
void putChar(Console& con, Byte code);
// Newline: a newline on row 25 first moves to the window's bottom row; at the window's bottom
// the window scrolls, elsewhere the cursor steps down.
void newline(Console& con);

// Start-up on a system whose screen the program takes over (DOS): the console starts from the
// cells and the cursor that it left, not from a blank screen. A cursor left on row 25 scrolls
// the window's rows 1-24 up by one and moves to row 24 in the same column. A console that is
// not started this way starts blank with the cursor at (1, 1). `cells` may be the console's own.
void startFrom(Console& con, std::span<const Cell, screenRows * screenColumns> cells, int row,
               int column);

void printText(Console& con, TextView text);
void printLine(Console& con, TextView text);
void locate(Console& con, int row, int column);
void setPrintWindow(Console& con, int top, int bottom);
void resetPrintWindow(Console& con);
void clearWindow(Console& con);
void setColor(Console& con, int foreground);
int cursorRow(const Console& con);
int cursorColumn(const Console& con);
void beep(Console& con);

// Never waits: "" when no key waits, one character, or code 0 and the scan code.
Text readKey(Console& con);

}  // namespace console
