// CMOS layouts in coreboot's format: an `entries` section (start bit, length in bits, config
// e/h/s/r, config id, name), an `enumerations` section (id, value, text) and a `checksums`
// section (`checksum` start, end, location, in bits), and the parameters they name decoded
// from the CMOS bytes in the lines that nvramtool's -a prints.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hosted {

struct LayoutEntry {
  int line = 0;  // of the layout file, from 1
  uint32_t start = 0, length = 0;
  char config = 'r';  // e enumeration, h hexadecimal, s string, r reserved
  uint64_t configId = 0;
  std::string name;
};

struct LayoutEnumeration {
  uint64_t id = 0, value = 0;
  std::string text;
};

// The checksum of bytes start/8 to end/8, kept big-endian in the two bytes at location/8.
struct LayoutChecksum {
  int line = 0;
  uint32_t start = 0, end = 0, location = 0;
};

struct CmosLayout {
  std::vector<LayoutEntry> entries;
  std::vector<LayoutEnumeration> enumerations;
  std::optional<LayoutChecksum> checksum;
};

struct LayoutError {
  int line = 0;
  std::string what;
};

// The layout in `text`; nothing, with `error` set to the line and what is wrong there, when it
// is not a sound layout: a line of no section's form, sections out of their order, numbers that
// are not numbers, a field outside the 2048 bits of a 256-byte CMOS or in the clock's registers
// (bits 0-111, but for reserved fields), a field that starts inside a byte and does not end in
// it, an enumeration or hexadecimal field over 64 bits, a string that is not whole bytes, two
// fields that overlap, an enumeration value given twice, a checksum not on whole bytes or that
// covers its own location.
std::optional<CmosLayout> parseCmosLayout(std::string_view text, LayoutError& error);

// What the layout's fields mean in `bytes` (64, 128 or 256 of them).
struct LayoutReading {
  // Every field in the layout's order but the reserved ones and one named check_sum (the
  // checksum's own), as nvramtool -a prints it: "name = value", "# Bad value -> name = 0x..."
  // for a value with no enumeration text, "# Bad value -> name" for a string with a character
  // that cannot be printed.
  std::vector<std::string> lines;
  // The fields (and the checksum) that lie beyond the bytes given: the layout's line number,
  // ": " and what lies there.
  std::vector<std::string> beyond;
  // The checksum, when the layout has one inside the bytes given.
  std::optional<uint16_t> stored, computed;
};
LayoutReading readLayout(const CmosLayout& layout, std::span<const uint8_t> bytes);

}  // namespace hosted
