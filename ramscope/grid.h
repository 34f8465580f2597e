// The live grid of one CMOS RAM below the header rows, and the live date and time field: the
// frame, and the passes that redraw what changed.
#pragma once

#include "console/console.h"
#include "console/ports.h"

namespace ramscope {

struct Viewer;

// Clears rows 7-25 and draws the title, headings, row labels and register numbers.
void drawFrame(console::Console& con, Viewer& viewer);
// One live pass: date and time, every register of the shown RAM, one key poll.
console::Text refreshPass(console::Console& con, console::PortBus& bus, Viewer& viewer);
// The two parts of a pass before its key poll: the RTC's date and time rewritten in its field
// (the print window is rows 7-25 afterwards), and the changed cells of the grid redrawn.
void refreshDate(console::Console& con, console::PortBus& bus, Viewer& viewer);
void refreshGrid(console::Console& con, console::PortBus& bus, Viewer& viewer);

}  // namespace ramscope
