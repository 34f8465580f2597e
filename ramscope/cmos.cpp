/*
 * Reads and probes CMOS registers by selecting a number on the index port and then using the data
 * port. probeAndReport seeds the random generator first, because probeCmos draws its test values
 * from it, and then probes and reports each RAM in turn. The results travel in CmosRam: the probe
 * sets `present` and `length`, and reportProbe prints from them.
 */
#include "ramscope/cmos.h"

#include "console/format.h"
#include "console/screen.h"
#include "console/text.h"
#include "console/text_to_number.h"

namespace ramscope {

using console::Console;
using console::PortBus;

// Selecting and reading are two port accesses; an interrupt handler that selected another register
// between them would make this read return the wrong one.
int readCmos(PortBus& bus, const CmosRam& ram, int reg) {
  bus.interruptsOff();
  bus.out(ram.indexPort, static_cast<uint8_t>(reg));
  const int value = bus.in(ram.dataPort);
  bus.interruptsOn();
  return value;
}

namespace {

bool leftAloneHas(std::span<const uint8_t> leftAlone, int reg) {
  for (uint8_t r : leftAlone) {
    if (r == reg) return true;
  }
  return false;
}

int drawTestValue(Console& con) {
  // A fraction from 0 up to but not including 1 gives 0..255, for example 0.5 gives 128.
  return static_cast<int>(console::floorOf(256.0 * console::randomFraction(con)));
}

}  // namespace

void probeCmos(Console& con, PortBus& bus, CmosRam& ram, int first, int last, bool lengthTest,
               std::span<const uint8_t> leftAlone) {
  // Assumed present until one register fails to return its test value; a later match does not set
  // it back.
  ram.present = 1;
  if (lengthTest) ram.length = 64;
  // Fixed before the walk: a length that grows to 128 does not extend it.
  const int lastRegister = last;
  for (int reg = first; reg <= lastRegister; ++reg) {
    if (leftAloneHas(leftAlone, reg)) continue;
    const int test = drawTestValue(con);
    const auto index = static_cast<uint8_t>(reg);
    bus.interruptsOff();
    bus.out(ram.indexPort, index);
    const int saved = bus.in(ram.dataPort);
    // The index is selected again before each data access, so nothing depends on the selection
    // outlasting one.
    bus.out(ram.indexPort, index);
    bus.out(ram.dataPort, static_cast<uint8_t>(test));
    bus.out(ram.indexPort, index);
    const int readBack = bus.in(ram.dataPort);
    int above = 0;
    if (lengthTest) {
      // If register 14 was given 165 and register 78 also reads 165, the upper half looks like a
      // mirror of the lower and the length stays 64. One register that differs is enough for 128,
      // so a chance match elsewhere does no harm.
      bus.out(ram.indexPort, static_cast<uint8_t>(reg + 64));
      above = bus.in(ram.dataPort);
    }
    // The saved value goes back before interrupts return, so no handler sees the test value.
    bus.out(ram.indexPort, index);
    bus.out(ram.dataPort, static_cast<uint8_t>(saved));
    bus.interruptsOn();
    if (readBack != test) ram.present = 0;
    if (lengthTest && above != readBack) ram.length = 128;
  }
}

void seedFromTime(Console& con) {
  const console::Text time = console::timeOfDayText(con);
  // A time ending in 56 seeds with 56, so the seconds allow at most 60 different seeds.
  const console::Text seconds = console::rightText(con, time, 2);
  console::seedRandom(con, console::textToNumber(seconds));
}

void reportProbe(Console& con, const CmosRam& ram) {
  using console::Value;
  // The index port tells the two RAMs apart, here as in the viewer.
  if (ram.indexPort == console::rtcPorts.index) {
    if (ram.present) {
      console::setColor(con, 7);
      console::printText(con, "Ramscope: ");
      console::printTemplate(con, "CMOS RTC RAM length is ### (", Value::int16(ram.length));
      console::printText(con, console::hexDigits(con, ram.length, 2));
      console::printLine(con, "h) bytes. ");
    } else {
      console::setColor(con, 15);
      console::beep(con);
      console::printLine(con, "Ramscope: ** No CMOS RTC RAM is available in this machine. **");
    }
    return;
  }
  if (ram.present) {
    console::printText(con, "Ramscope: ");
    console::printTemplate(con, "82360SL(MCA)-type CMOS RAM length is ##### (",
                           Value::int16(ram.length));
    console::printText(con, console::hexDigits(con, ram.length, 4));
    console::printLine(con, "h) bytes. ");
  } else {
    console::printLine(
        con, "Ramscope: ** No 82360SL(MCA)-type CMOS RAM is available in this machine. **");
  }
}

void probeAndReport(Console& con, PortBus& bus, CmosRam& rtc, CmosRam& mca) {
  seedFromTime(con);
  probeCmos(con, bus, rtc, 14, 63, true, rtcClockRegisters);
  console::clearWindow(con);
  reportProbe(con, rtc);
  // Without the length test `length` stays as the caller set it, 128 in unprobedMcaRam, which the
  // walk over 0..127 covers.
  probeCmos(con, bus, mca, 0, 127, false);
  reportProbe(con, mca);
}

}  // namespace ramscope
