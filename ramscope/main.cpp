/*
 * Runs the viewer from the probes to the exit. The probes fill in both RAMs, printHeader notes
 * where the date goes, and the loop draws a frame and repeats refresh passes until a key arrives.
 * That key either ends the program or switches the RAM shown, which needs a new frame.
 */
#include "console/keys.h"
#include "console/runtime.h"
#include "console/screen.h"
#include "console/text.h"
#include "ramscope/ramscope.h"

namespace ramscope {

using console::Console;
using console::PortBus;

void printHeader(Console& con, Viewer& viewer) {
  console::setColor(con, 7);
  if (viewer.rtcRam.present) {
    console::printText(con, "Ramscope: Indicated CMOS RTC date and time is ");
    // Taken between label and placeholder, so refreshDate overwrites the zeros exactly and leaves
    // the full stop behind them.
    viewer.dateRow = console::cursorRow(con);
    viewer.dateColumn = console::cursorColumn(con);
    console::printLine(con, "0000/00/00 00:00:00.");
  }
  console::printText(con, "Ramscope: Version ");
  console::printText(con, versionText);
  console::printLine(con, makerNotice);
}

void ramscopeMain(Console& con, PortBus& bus) {
  Viewer viewer;
  probeAndReport(con, bus, viewer.rtcRam, viewer.mcaRam);
  printHeader(con, viewer);
  if (!viewer.rtcRam.present) console::endProgram(con);
  console::printLine(con, viewer.mcaRam.present
                              ? "Ramscope: ** Press ESCape to exit, or any other key to switch "
                                "RAM display. **"
                              : "Ramscope: ** Press any key to exit. **");
  // This is a copy, so it must follow the probes to carry the length they found.
  viewer.shownRam = viewer.rtcRam;
  for (;;) {
    drawFrame(con, viewer);
    console::Text key;
    do {
      key = refreshPass(con, bus, viewer);
    } while (key.empty());
    // Without the second RAM there is nothing to switch to, so any key ends the run.
    if (console::textEqual(key, console::charText(con, console::keys::escCharacter)) ||
        !viewer.mcaRam.present) {
      console::resetPrintWindow(con);
      console::clearWindow(con);
      console::endProgram(con);
    }
    viewer.shownRam =
        viewer.shownRam.indexPort == viewer.rtcRam.indexPort ? viewer.mcaRam : viewer.rtcRam;
  }
}

}  // namespace ramscope
