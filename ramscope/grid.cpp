/*
 * Draws the grid once per frame and afterwards touches only what changed. drawFrame has to run
 * first and again after each change of shownRam: it fills shownValues with -1, which no register
 * byte equals, so the next refreshGrid draws every cell. refreshPass then updates the date, the
 * grid and polls for a key, in that order. The passes set no colour of their own and use the one
 * drawFrame leaves.
 */
#include "ramscope/grid.h"

#include "console/format.h"
#include "console/screen.h"
#include "console/text.h"
#include "ramscope/ramscope.h"

namespace ramscope {

using console::Console;
using console::PortBus;
using console::Text;
using console::Value;

namespace {

// One field of the date: the register it comes from and the text printed behind it. Nothing stands
// between century and year, so 20 and 24 run together as 2024.
struct DateRegister {
  int reg;
  console::TextView after;
};

// Century, year, month, day, hours, minutes, seconds.
constexpr DateRegister dateRegisters[] = {{0x32, ""}, {9, "/"}, {8, "/"}, {7, " "},
                                          {4, ":"},   {2, ":"}, {0, ""}};

}  // namespace

void drawFrame(Console& con, Viewer& viewer) {
  console::setPrintWindow(con, gridTop, 25);
  console::clearWindow(con);
  console::locate(con, gridTop, 3);
  console::setColor(con, 15);
  console::printLine(con, viewer.shownRam.indexPort == console::rtcPorts.index
                              ? "** CMOS RTC RAM **"
                              : "** 82360(MCA)-type CMOS RAM **");
  console::setColor(con, 7);
  for (int c = 0; c < 16; ++c) {
    console::locate(con, gridHeadingRow, gridValueColumn(c) - 1);
    console::printText(con, "x");
    console::printText(con, console::hexDigits(con, c, 1));
    // Codes 25, 26 and 24 are arrows down, right and up, pointing from each label to its values.
    console::printText(con, console::charText(con, 25));
  }
  const int length = viewer.shownRam.length;
  // A length of 64 gives 4 lines on rows 9 to 15; 128 gives 8 on rows 9 to 23, with the last
  // numbers on row 24, still inside the window.
  for (int r = 0; r < length / 16; ++r) {
    console::locate(con, gridLineRow(r), 1);
    console::printText(con, console::hexDigits(con, r, 1));
    console::printText(con, "x");
    console::printText(con, console::charText(con, 26));
  }
  for (int reg = 0; reg < length; ++reg) {
    console::locate(con, gridLineRow(reg / 16) + 1, gridValueColumn(reg) - 3);
    console::printTemplate(con, "###", Value::int16(static_cast<int16_t>(reg)));
    console::printText(con, console::charText(con, 24));
  }
  viewer.shownValues.fill(-1);
  console::setColor(con, 15);
}

void refreshDate(Console& con, PortBus& bus, Viewer& viewer) {
  int values[7];
  for (int i = 0; i < 7; ++i) {
    const int b = readCmos(bus, viewer.rtcRam, dateRegisters[i].reg);
    // The clock's bytes are taken as BCD: 0x59 is 89, and 5 * 10 + 9 gives 59.
    values[i] = (b / 16) * 10 + b % 16;
  }
  // locate accepts only rows inside the print window, so the window narrows to the date's row.
  console::setPrintWindow(con, viewer.dateRow, viewer.dateRow);
  console::locate(con, viewer.dateRow, viewer.dateColumn);
  for (int i = 0; i < 7; ++i) {
    // A byte that is not BCD can exceed 99, as 0xFF gives 165; the remainder 65 keeps the field
    // two digits wide.
    console::printText(con, console::twoDigits(con, values[i] % 100));
    console::printText(con, dateRegisters[i].after);
  }
  // The grid's rows must be inside the window again before refreshGrid locates its cells.
  console::setPrintWindow(con, gridTop, 25);
}

void refreshGrid(Console& con, PortBus& bus, Viewer& viewer) {
  const CmosRam& shown = viewer.shownRam;
  for (int reg = 0; reg < shown.length; ++reg) {
    const int value = readCmos(bus, shown, reg);
    if (value != viewer.shownValues[static_cast<size_t>(reg)]) {
      console::locate(con, gridLineRow(reg / 16), gridValueColumn(reg));
      console::printText(con, console::hexDigits(con, value, 2));
      viewer.shownValues[static_cast<size_t>(reg)] = static_cast<int16_t>(value);
    }
  }
}

Text refreshPass(Console& con, PortBus& bus, Viewer& viewer) {
  refreshDate(con, bus, viewer);
  refreshGrid(con, bus, viewer);
  return console::readKey(con);
}

}  // namespace ramscope
