// The live grid of one CMOS RAM below the header rows, and the live date and time field: the
// frame, and the passes that redraw what changed.
#pragma once

#include "console/console.h"
#include "console/ports.h"

namespace ramscope {

struct Viewer;

// Where the grid is on the screen, for the program and for what reads its rows. The title is on
// the grid's top row (the print window is that row to row 25), the column labels x0..xF below it.
inline constexpr int gridTop = 7;
inline constexpr int gridHeadingRow = 8;
// The row of the grid's line `line` (registers 16 * line .. 16 * line + 15): its label and the
// registers' values; their numbers are on the row below.
constexpr int gridLineRow(int line) {
  return 2 * line + 9;
}
// The column of register `reg`'s value (two hex digits); its column label starts one column
// to the left, its number three.
constexpr int gridValueColumn(int reg) {
  return 5 * (reg % 16) + 4;
}

// Clears rows 7-25 and draws the title, headings, row labels and register numbers.
void drawFrame(console::Console& con, Viewer& viewer);
// One live pass: date and time, every register of the shown RAM, one key poll.
console::Text refreshPass(console::Console& con, console::PortBus& bus, Viewer& viewer);
// The two parts of a pass before its key poll: the RTC's date and time rewritten in its field
// (the print window is rows 7-25 afterwards), and the changed cells of the grid redrawn.
void refreshDate(console::Console& con, console::PortBus& bus, Viewer& viewer);
void refreshGrid(console::Console& con, console::PortBus& bus, Viewer& viewer);

}  // namespace ramscope
