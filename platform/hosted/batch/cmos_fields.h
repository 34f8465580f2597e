// ramscope --fields: what the RTC RAM's bytes mean, in "Name : value" lines, by the AT layout
// or by a layout file in coreboot's format.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/ports.h"

namespace hosted {

// Probes as the program does (every register restored), then reads the RTC RAM's registers
// (64 or 128) once; empty when no RTC RAM answered.
std::vector<uint8_t> probedRtcRegisters(console::PortBus& bus, console::Clock& clock);

// The AT layout of `bytes` (the RTC RAM's 64 or 128 registers; a second bank is not read): the
// date and time, status registers A-D bit by bit, diagnostic and shutdown status, the drives,
// the equipment, the memory sizes, the century, and the checksum of 10h-2Dh against 2Eh-2Fh.
// A value with no meaning is shown as its number.
std::vector<std::string> atFields(std::span<const uint8_t> bytes);

// The checksum line: "Checksum : valid (0x0d1b)" or "Checksum : bad (stored 0x1234, computed
// 0x0d1b)", after `name`.
std::string checksumLine(const std::string& name, uint16_t stored, uint16_t computed);

}  // namespace hosted
