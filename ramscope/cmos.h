// The two CMOS RAMs, their register access through index and data ports, and the probes that
// find out at start-up which of them the machine has.
#pragma once

#include <cstdint>
#include <span>

#include "console/cmos_ports.h"
#include "console/console.h"
#include "console/ports.h"

namespace ramscope {

struct CmosRam {
  uint16_t indexPort;
  uint16_t dataPort;
  int16_t length;   // 64 or 128
  int16_t present;  // 1 when the probe found a RAM that holds what is written to it
};

// The RTC CMOS RAM of the AT-compatible clock, before its probe.
inline constexpr CmosRam unprobedRtcRam{console::rtcPorts.index, console::rtcPorts.data, 64, 0};
// The 82360SL-type (MCA) CMOS RAM, before its probe.
inline constexpr CmosRam unprobedMcaRam{console::mcaPorts.index, console::mcaPorts.data, 128, 0};

// Registers of the RTC RAM's probed range that today's virtual machines keep as part of the
// running clock (the century, and its PS/2 alias): a test value there moves the guest's date.
inline constexpr uint8_t rtcClockRegisters[] = {0x32, 0x37};

// One register read, its index write and data read inside one interrupts-off stretch.
int readCmos(console::PortBus& bus, const CmosRam& ram, int reg);

// Walks registers first..last: each is saved, written with a random test value, read back and
// restored inside one interrupts-off stretch. Sets `present` and, with the length test, `length`.
// Registers listed in `leftAlone` are neither written nor compared.
void probeCmos(console::Console& con, console::PortBus& bus, CmosRam& ram, int first, int last,
               bool lengthTest, std::span<const uint8_t> leftAlone = {});

// Seeds the random generator from the seconds of the time of day.
void seedFromTime(console::Console& con);

// Prints the result line of one RAM's probe.
void reportProbe(console::Console& con, const CmosRam& ram);

// The start-up calling order: seed, RTC probe, clear, RTC line, 82360SL-type probe, its line.
void probeAndReport(console::Console& con, console::PortBus& bus, CmosRam& rtc, CmosRam& mca);

}  // namespace ramscope
