/*
 * Parses a CMOS layout text into entries, enumerations and an optional checksum, then decodes a
 * block of CMOS bytes by it. parseCmosLayout splits the text into lines, tracks the current
 * section and hands each content line to the matching Parser method, stopping at the first
 * failure. Those methods check ranges, alignment and overlaps before they store anything, and
 * readLayout leans on that: it rechecks only whether a field fits the bytes it was given. Bit
 * numbers count from bit 0 of byte 0, lowest bit first.
 */
#include "platform/hosted/batch/cmos_layout.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace hosted {

namespace {

constexpr uint32_t cmosBits = 2048;  // 256 bytes
constexpr uint32_t clockBits = 112;  // registers 00h-0Dh: the clock's time and status

// Carriage return is in the set, so lines with CRLF ends parse like plain ones. The result is a
// view into the caller's text and lives only as long as it.
std::string_view trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r\f\v");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r\f\v");
  return text.substr(first, last - first + 1);
}

// The line's words; the last one takes the rest of the line when `restFrom` words precede it.
std::vector<std::string_view> words(std::string_view line, size_t restFrom = 0) {
  std::vector<std::string_view> out;
  for (;;) {
    line = trimmed(line);
    if (line.empty()) return out;
    // Tested before the next split, so inner blanks of the tail survive. With restFrom 2, "3 1
    // Fast boot" gives "3", "1" and "Fast boot"; with 0 the whole line is split.
    if (restFrom != 0 && out.size() == restFrom) {
      out.push_back(line);
      return out;
    }
    const size_t end = line.find_first_of(" \t\r\f\v");
    out.push_back(line.substr(0, end));
    if (end == std::string_view::npos) return out;
    line.remove_prefix(end);
  }
}

// A number as C writes one: decimal, 0x hexadecimal or 0 octal; the whole word.
std::optional<uint64_t> number(std::string_view word) {
  // Signs are refused here because strtoull accepts them and would turn "-1" into a huge unsigned
  // value.
  if (word.empty() || word[0] == '-' || word[0] == '+') return std::nullopt;
  const std::string text(word);
  char* end = nullptr;
  // strtoull sets errno on overflow but does not clear it on success, so an old error would
  // otherwise reject a good number.
  errno = 0;
  const unsigned long long value = std::strtoull(text.c_str(), &end, 0);
  // Stopping short of the end means trailing characters: "12x" is refused. Base 0 above also makes
  // "010" mean 8.
  if (errno != 0 || end != text.c_str() + text.size()) return std::nullopt;
  return value;
}

// The range is inclusive, so start 112 and length 8 give "bits 112-119". A length of 0 would wrap
// or run backwards; entry() refuses those.
std::string bitRange(uint32_t start, uint32_t length) {
  return "bits " + std::to_string(start) + "-" + std::to_string(start + length - 1);
}

std::string hexValue(uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
  return text;
}

// Holds the layout being built and the line number that messages carry. Each rule method either
// stores one item and returns true, or reports through fail(); `line` has to be set before it is
// called.
struct Parser {
  CmosLayout layout;
  LayoutError& error;
  int line = 0;

  // Returns false so that a rule can report and leave in one statement.
  bool fail(std::string what) {
    error = {line, std::move(what)};
    return false;
  }

  bool entry(std::string_view text) {
    const std::vector<std::string_view> w = words(text);
    if (w.size() != 5) {
      return fail("an entry is: start-bit length config config-id name (" +
                  std::to_string(w.size()) + " words here)");
    }
    const std::optional<uint64_t> start = number(w[0]), length = number(w[1]), id = number(w[3]);
    if (!start) return fail("the start bit \"" + std::string(w[0]) + "\" is not a number");
    if (!length) return fail("the length \"" + std::string(w[1]) + "\" is not a number");
    if (!id) return fail("the config id \"" + std::string(w[3]) + "\" is not a number");
    if (w[2].size() != 1 || std::string_view("ehsr").find(w[2][0]) == std::string_view::npos) {
      return fail("the config \"" + std::string(w[2]) + "\" is none of e, h, s and r");
    }
    // Start and length stay 0 until the 64-bit values are known to fit; the name is filled in
    // already because the messages below use it.
    LayoutEntry e{line, 0, 0, w[2][0], *id, std::string(w[4])};
    if (*length == 0) return fail(e.name + " has no bits");
    // The start is tested first so that the subtraction cannot wrap, and no 64-bit start + length
    // is formed that could overflow. A start of 2040 leaves room for 8 bits.
    if (*start >= cmosBits || *length > cmosBits - *start) {
      return fail(e.name + " ends past bit 2047 (256 bytes)");
    }
    e.start = static_cast<uint32_t>(*start);
    e.length = static_cast<uint32_t>(*length);
    // A field of 4 bits at 116 ends at bit 119, still in byte 14, and passes. With 8 bits it would
    // end at 123 in byte 15 and is refused. Fields that start on a byte boundary may span bytes.
    if (e.start % 8 != 0 && e.start / 8 != (e.start + e.length - 1) / 8) {
      return fail(e.name + " starts inside a byte and runs past it");
    }
    if (e.config != 'r' && e.start < clockBits) {
      return fail(e.name + " lies in the clock's registers (bits 0-111)");
    }
    // fieldValue gathers the bits in a uint64_t, so 64 is the limit for a field shown as one
    // number. Strings are read byte by byte and may be longer.
    if ((e.config == 'e' || e.config == 'h') && e.length > 64) {
      return fail(e.name + " has " + std::to_string(e.length) + " bits; at most 64 can be shown");
    }
    if (e.config == 's' && (e.start % 8 != 0 || e.length % 8 != 0)) {
      return fail("the string " + e.name + " is not whole bytes");
    }
    // Both ranges are half-open, so 112-119 and 120-127 touch without overlapping. Reserved
    // entries take part too, and a new entry is compared with all those accepted before it.
    for (const LayoutEntry& other : layout.entries) {
      if (e.start < other.start + other.length && other.start < e.start + e.length) {
        return fail(e.name + " overlaps " + other.name + " of line " + std::to_string(other.line));
      }
    }
    layout.entries.push_back(std::move(e));
    return true;
  }

  // An id is not checked against the entries here; an entry whose id has no matching value shows
  // up as a bad value in readLayout.
  bool enumeration(std::string_view text) {
    const std::vector<std::string_view> w = words(text, 2);
    if (w.size() != 3) return fail("an enumeration is: id value text");
    const std::optional<uint64_t> id = number(w[0]), value = number(w[1]);
    if (!id) return fail("the id \"" + std::string(w[0]) + "\" is not a number");
    if (!value) return fail("the value \"" + std::string(w[1]) + "\" is not a number");
    // Since an id and value pair is unique, the first match that readLayout finds is the only one.
    for (const LayoutEnumeration& other : layout.enumerations) {
      if (other.id == *id && other.value == *value) {
        return fail("enumeration " + std::to_string(*id) + " has the value " +
                    std::to_string(*value) + " twice");
      }
    }
    layout.enumerations.push_back({*id, *value, std::string(w[2])});
    return true;
  }

  bool checksum(std::string_view text) {
    const std::vector<std::string_view> w = words(text);
    if (w.size() != 4 || w[0] != "checksum") {
      return fail("a checksum is: checksum start-bit end-bit location-bit");
    }
    if (layout.checksum)
      return fail("a second checksum (the first is on line " +
                  std::to_string(layout.checksum->line) + ")");
    std::optional<uint64_t> bits[3];
    for (int i = 0; i < 3; ++i) {
      bits[i] = number(w[static_cast<size_t>(i) + 1]);
      if (!bits[i])
        return fail("\"" + std::string(w[static_cast<size_t>(i) + 1]) + "\" is not a number");
    }
    const uint64_t start = *bits[0], end = *bits[1], location = *bits[2];
    // The end bit is inclusive, so a byte-aligned area starts at a multiple of 8 and ends at a
    // multiple plus 7: bits 392-983 are bytes 49 to 122.
    if (start % 8 != 0) return fail("the checksummed area does not start on a byte");
    if (end % 8 != 7) return fail("the checksummed area does not end with a byte");
    if (location % 8 != 0) return fail("the checksum's location is not on a byte");
    if (start > end) return fail("the checksummed area ends before it starts");
    if (start < clockBits || end >= cmosBits) {
      return fail("the checksummed area is not within bits 112-2047");
    }
    if (location < clockBits || location + 16 > cmosBits) {
      return fail("the checksum's location is not within bits 112-2047");
    }
    if (location <= end && start < location + 16) {
      return fail("the checksum lies in the area it sums");
    }
    layout.checksum = LayoutChecksum{line, static_cast<uint32_t>(start), static_cast<uint32_t>(end),
                                     static_cast<uint32_t>(location)};
    return true;
  }
};

// Bit i of the field becomes bit i of the result. Four bits at 116 in a byte 14 of 5Ah give 5, the
// high nibble. The length must not exceed 64, or the shift would be undefined.
uint64_t fieldValue(std::span<const uint8_t> bytes, uint32_t start, uint32_t length) {
  uint64_t value = 0;
  for (uint32_t i = 0; i < length; ++i) {
    const uint32_t bit = start + i;
    if ((bytes[bit / 8] >> (bit % 8)) & 1) value |= uint64_t{1} << i;
  }
  return value;
}

}  // namespace

std::optional<CmosLayout> parseCmosLayout(std::string_view text, LayoutError& error) {
  Parser p{{}, error};
  // The enumerators stand in the order the sections must have, since the check on headings
  // compares them with <=.
  enum class Section { None, Entries, Enumerations, Checksums } section = Section::None;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    const std::string_view raw =
        text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    at = end == std::string_view::npos ? text.size() : end + 1;
    // Counted before blank lines and comments are skipped, so the numbers in messages match the
    // file.
    ++p.line;
    const std::string_view line = trimmed(raw);
    if (line.empty() || line[0] == '#') continue;
    if (line.find('\0') != std::string_view::npos) {
      p.fail("a NUL character");
      return std::nullopt;
    }
    // A heading has to be the whole trimmed line, which keeps a "checksum 392 983 984" line apart
    // from the heading "checksums".
    const Section next = line == "entries"        ? Section::Entries
                         : line == "enumerations" ? Section::Enumerations
                         : line == "checksums"    ? Section::Checksums
                                                  : Section::None;
    if (next != Section::None) {
      // Sections only move forward, so a repeated heading fails as well. Entries must come first,
      // but enumerations may be left out before checksums.
      if (next <= section || (section == Section::None && next != Section::Entries)) {
        p.fail("the section " + std::string(line) +
               " out of its place (entries, enumerations, checksums, in this order)");
        return std::nullopt;
      }
      section = next;
      continue;
    }
    bool sound = false;
    switch (section) {
      case Section::None:
        sound = p.fail("a line before the entries section");
        break;
      case Section::Entries:
        sound = p.entry(line);
        break;
      case Section::Enumerations:
        sound = p.enumeration(line);
        break;
      case Section::Checksums:
        sound = p.checksum(line);
        break;
    }
    if (!sound) return std::nullopt;
  }
  if (section == Section::None) {
    p.line = 0;
    p.fail("no entries section");
    return std::nullopt;
  }
  return std::move(p.layout);
}

LayoutReading readLayout(const CmosLayout& layout, std::span<const uint8_t> bytes) {
  LayoutReading reading;
  const size_t size = bytes.size();
  const std::string ofSize = "beyond the " + std::to_string(size) + "-byte CMOS";
  for (const LayoutEntry& e : layout.entries) {
    // coreboot's layouts name the checksum's own field check_sum; like the checksum it is not
    // a parameter.
    if (e.config == 'r' || e.name == "check_sum") continue;
    // Rounds up to the number of bytes needed: a field of 4 bits at 1020 needs 1031 / 8 = 128
    // bytes and still fits a 128-byte CMOS.
    if ((e.start + e.length + 7) / 8 > size) {
      reading.beyond.push_back(std::to_string(e.line) + ": " + e.name + " (" +
                               bitRange(e.start, e.length) + ") lies " + ofSize);
      continue;
    }
    if (e.config == 's') {
      std::string text;
      bool printable = true;
      // The string ends at the first zero byte or at the end of its field. One byte outside
      // 20h-7Eh spoils the whole string, and its text is then left out of the line.
      for (uint32_t b = e.start / 8; b < (e.start + e.length) / 8 && bytes[b] != 0; ++b) {
        printable = printable && bytes[b] >= 0x20 && bytes[b] < 0x7f;
        text += static_cast<char>(bytes[b]);
      }
      reading.lines.push_back(printable ? e.name + " = " + text : "# Bad value -> " + e.name);
      continue;
    }
    const uint64_t value = fieldValue(bytes, e.start, e.length);
    if (e.config == 'h') {
      reading.lines.push_back(e.name + " = " + hexValue(value));
      continue;
    }
    const LayoutEnumeration* found = nullptr;
    for (const LayoutEnumeration& n : layout.enumerations) {
      if (n.id == e.configId && n.value == value) {
        found = &n;
        break;
      }
    }
    reading.lines.push_back(found != nullptr
                                ? e.name + " = " + found->text
                                : "# Bad value -> " + e.name + " = " + hexValue(value));
  }
  if (layout.checksum) {
    const LayoutChecksum& c = *layout.checksum;
    // The end bit is inclusive, so end 983 needs 123 bytes; the stored sum needs two bytes from
    // its location. When either lies outside, stored and computed both stay unset.
    if ((c.end + 1) / 8 > size || c.location / 8 + 2 > size) {
      reading.beyond.push_back(std::to_string(c.line) + ": the checksum lies " + ofSize);
    } else {
      // The parser keeps the area within bits 112-2047, at most 242 bytes, so the sum stays at or
      // below 61710 and fits in 16 bits.
      unsigned sum = 0;
      for (uint32_t b = c.start / 8; b <= c.end / 8; ++b)
        sum += bytes[b];
      reading.computed = static_cast<uint16_t>(sum);
      reading.stored =
          static_cast<uint16_t>(bytes[c.location / 8] << 8 | bytes[c.location / 8 + 1]);
    }
  }
  return reading;
}

}  // namespace hosted
