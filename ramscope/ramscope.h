// The CMOS viewer: its state, the program run, the grid frame and the live refresh.
#pragma once

#include <array>
#include <cstdint>

#include "console/banner.h"
#include "console/console.h"
#include "console/ports.h"
#include "ramscope/cmos.h"

namespace ramscope {

using console::makerNotice;
using console::versionText;

// What the viewer owns for one run.
struct Viewer {
  CmosRam rtcRam = ramscope::rtcRam;
  CmosRam mcaRam = ramscope::mcaRam;
  CmosRam shownRam = ramscope::rtcRam;
  // The value last drawn in each register's cell, -1 when none since the last frame.
  std::array<int16_t, 128> shownValues{};
  int dateRow = 3;
  int dateColumn = 47;
};

// The whole program run: probes, header, live grid and keys. Never returns.
[[noreturn]] void ramscopeMain(console::Console& con, console::PortBus& bus);

// Clears rows 7-25 and draws the title, headings, row labels and register numbers.
void drawFrame(console::Console& con, Viewer& viewer);
// One live pass: date and time, every register of the shown RAM, one key poll.
console::Text refreshPass(console::Console& con, console::PortBus& bus, Viewer& viewer);
// The two parts of a pass before its key poll: the RTC's date and time rewritten in its field
// (the print window is rows 7-25 afterwards), and the changed cells of the grid redrawn.
void refreshDate(console::Console& con, console::PortBus& bus, Viewer& viewer);
void refreshGrid(console::Console& con, console::PortBus& bus, Viewer& viewer);

// The rows below the result lines: the date label and its placeholder (with an RTC RAM), then
// the banner.
void printHeader(console::Console& con, Viewer& viewer);

}  // namespace ramscope
