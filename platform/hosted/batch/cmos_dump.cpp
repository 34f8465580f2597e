// ramscope --dump.
#include "console/screen.h"
#include "platform/hosted/batch/batch.h"
#include "platform/hosted/batch/cmos_fields.h"
#include "platform/hosted/batch/quiet_console.h"
#include "platform/hosted/text/screen_text.h"
#include "ramscope/grid.h"
#include "ramscope/ramscope.h"

namespace hosted {

// Runs the viewer's own probe and drawing routines on a quiet console and copies finished screen
// rows out of con.cells, so the dump has the program's own layout.
std::string cmosDump(console::PortBus& bus, console::Clock& clock) {
  QuietPlatform quiet(&clock);
  console::Console con(quiet.platform());
  ramscope::Viewer viewer;
  ramscope::probeAndReport(con, bus, viewer.rtcRam, viewer.mcaRam);
  ramscope::printHeader(con, viewer);
  // The two result rows are copied now because the frames drawn further down go onto the same
  // cells.
  std::string out = screenRow(con.cells, 1) + "\n" + screenRow(con.cells, 2) + "\n";
  if (viewer.rtcRam.present) {
    ramscope::refreshDate(con, bus, viewer);
    out += screenRow(con.cells, viewer.dateRow) + "\n";
  }
  // Each RAM's grid as the program draws it, after one pass; its title and value rows.
  for (const ramscope::CmosRam& ram : {viewer.rtcRam, viewer.mcaRam}) {
    if (!ram.present) continue;
    // drawFrame and refreshGrid are given only the viewer, so the RAM goes into shownRam before
    // either runs.
    viewer.shownRam = ram;
    ramscope::drawFrame(con, viewer);
    ramscope::refreshGrid(con, bus, viewer);
    out += screenRow(con.cells, ramscope::gridTop) + "\n";
    // Sixteen registers fill a row, so 64 registers give 4 rows and 128 give 8.
    for (int line = 0; line < ram.length / 16; ++line)
      out += screenRow(con.cells, ramscope::gridLineRow(line)) + "\n";
  }
  return out;
}

std::vector<uint8_t> probedRtcRegisters(console::PortBus& bus, console::Clock& clock) {
  QuietPlatform quiet(&clock);
  console::Console con(quiet.platform());
  ramscope::Viewer viewer;
  ramscope::probeAndReport(con, bus, viewer.rtcRam, viewer.mcaRam);
  std::vector<uint8_t> registers;
  if (!viewer.rtcRam.present) return registers;
  // Registers are appended in ascending order, so an index in the result is the register number,
  // which atFields relies on.
  for (int r = 0; r < viewer.rtcRam.length; ++r)
    registers.push_back(static_cast<uint8_t>(ramscope::readCmos(bus, viewer.rtcRam, r)));
  return registers;
}

}  // namespace hosted
