// The CMOS viewer: its state, the program run and its header rows (the grid is grid.h's).
#pragma once

#include <array>
#include <cstdint>

#include "console/banner.h"
#include "console/console.h"
#include "console/ports.h"
#include "ramscope/cmos.h"
#include "ramscope/grid.h"

namespace ramscope {

using console::makerNotice;
using console::versionText;

// What the viewer owns for one run.
struct Viewer {
  CmosRam rtcRam = unprobedRtcRam;
  CmosRam mcaRam = unprobedMcaRam;
  CmosRam shownRam = unprobedRtcRam;
  // The value last drawn in each register's cell, -1 when none since the last frame.
  std::array<int16_t, 128> shownValues{};
  int dateRow = 3;
  int dateColumn = 47;
};

// The whole program run: probes, header, live grid and keys. Never returns.
[[noreturn]] void ramscopeMain(console::Console& con, console::PortBus& bus);

// The rows below the result lines: the date label and its placeholder (with an RTC RAM), then
// the banner.
void printHeader(console::Console& con, Viewer& viewer);

}  // namespace ramscope
