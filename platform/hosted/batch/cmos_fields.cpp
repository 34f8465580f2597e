/*
 * Turns one snapshot of RTC registers into "Name : value" text without touching the hardware.
 * atFields walks the AT layout in a fixed order, and small helpers decode one register, nibble or
 * bit each into words. The mode bits of status register B are taken first, because they decide how
 * the clock registers are read. Values that fail their range check are shown as raw hexadecimal
 * instead of being dropped. checksumLine is shared with callers that have computed a sum of their
 * own.
 */
#include "platform/hosted/batch/cmos_fields.h"

#include <cstdio>

namespace hosted {

namespace {

std::string hexByte(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02Xh", value & 0xFF);
  return text;
}

std::string named(const std::string& name, const std::string& value) {
  return name + " : " + value;
}

std::string yesNo(bool on) {
  return on ? "yes" : "no";
}

// A bit of a status register: its value and what that means.
std::string flag(bool on, const char* meaningOn, const char* meaningOff) {
  return std::string(on ? "1 (" : "0 (") + (on ? meaningOn : meaningOff) + ")";
}

// A clock register as the chip keeps it: BCD, or binary with DM set. Nothing when the BCD
// digits are not digits or the value lies outside `low`..`high`.
std::optional<int> clockValue(uint8_t raw, bool binary, int low, int high) {
  // With DM clear, 59h decodes as 5 * 10 + 9 = 59, while 5Ah is refused because its low digit is
  // 10. With DM set, 3Bh is taken directly as 59. The range check then applies to both forms.
  int value = raw;
  if (!binary) {
    if ((raw >> 4) > 9 || (raw & 15) > 9) return std::nullopt;
    value = (raw >> 4) * 10 + (raw & 15);
  }
  if (value < low || value > high) return std::nullopt;
  return value;
}

std::string twoDigits(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

std::string floppyType(int type) {
  switch (type) {
    case 0:
      return "none";
    case 1:
      return "360 KB 5.25\"";
    case 2:
      return "1.2 MB 5.25\"";
    case 3:
      return "720 KB 3.5\"";
    case 4:
      return "1.44 MB 3.5\"";
    case 5:
      return "2.88 MB 3.5\"";
    default:
      return std::to_string(type);
  }
}

// An empty result means that the code has no text here; atFields then prints the hexadecimal byte
// without brackets.
std::string shutdownMeaning(int value) {
  switch (value) {
    case 0x00:
      return "software reset or unexpected reset";
    case 0x01:
      return "reset after the memory size check";
    case 0x02:
      return "reset after a memory test that passed";
    case 0x03:
      return "reset after a memory test that failed";
    case 0x04:
      return "INT 19h reboot (boot loader)";
    case 0x05:
      return "flush the keyboard, EOI, jump via 40h:67h";
    case 0x06:
      return "reset after a protected-mode test that passed";
    case 0x07:
      return "reset after a protected-mode test that failed";
    case 0x08:
      return "POST's protected-mode memory test";
    case 0x09:
      return "return from the INT 15h block move";
    case 0x0A:
      return "jump via 40h:67h without EOI";
    case 0x0B:
      return "IRET via 40h:67h";
    case 0x0C:
      return "RETF via 40h:67h";
    default:
      return "";
  }
}

std::string diagnosticMeaning(int value) {
  // The null entries mark bits without a text; they come out as "bit 0" and "bit 1".
  static const char* const bits[8] = {nullptr,
                                      nullptr,
                                      "time not valid",
                                      "fixed disk failed to initialise",
                                      "memory size mismatch",
                                      "equipment mismatch",
                                      "bad checksum",
                                      "RTC lost power"};
  if (value == 0) return "no fault";
  std::string text;
  // Bits are listed from the highest down, so C0h gives "RTC lost power, bad checksum".
  for (int bit = 7; bit >= 0; --bit) {
    if (((value >> bit) & 1) == 0) continue;
    if (!text.empty()) text += ", ";
    text += bits[bit] != nullptr ? bits[bit] : "bit " + std::to_string(bit);
  }
  return text;
}

std::string kilobytes(unsigned value) {
  return std::to_string(value) + " KB";
}

}  // namespace

// Compares the full 16 bits, so the caller has to assemble the stored word in the right byte order
// and cut its sum to 16 bits first.
std::string checksumLine(const std::string& name, uint16_t stored, uint16_t computed) {
  char text[64];
  if (stored == computed) {
    std::snprintf(text, sizeof text, "valid (0x%04x)", computed);
  } else {
    std::snprintf(text, sizeof text, "bad (stored 0x%04x, computed 0x%04x)", stored, computed);
  }
  return named(name, text);
}

// Registers up to 35h are read by index with no bounds check, so `bytes` must hold at least 54
// entries; the 64 of the smaller RAM are enough.
std::vector<std::string> atFields(std::span<const uint8_t> bytes) {
  std::vector<std::string> out;
  auto at = [&](int reg) -> uint8_t { return bytes[static_cast<size_t>(reg)]; };
  // Joins two registers, low byte first: 80h in 15h and 02h in 16h make 280h, which is 640 KB of
  // base memory.
  auto word = [&](int low) -> unsigned { return at(low) | unsigned{at(low + 1)} << 8; };
  const uint8_t a = at(0x0A), b = at(0x0B), c = at(0x0C), d = at(0x0D);
  // Both bits are needed before any clock register is decoded: one picks BCD or binary, the other
  // picks the range of the hours and whether bit 7 means PM.
  const bool binary = (b & 0x04) != 0, hours24 = (b & 0x02) != 0;

  // The time: in 12-hour mode bit 7 of the hours is PM and the hours run 1-12.
  const uint8_t hourRaw = hours24 ? at(0x04) : at(0x04) & 0x7F;
  // The PM bit is already masked off here. Without that, 92h (12 PM in BCD) would decode as 92 and
  // fail the range 1-12; masked, it gives 12 and the suffix is taken from the raw byte. One bad
  // part makes the whole time "not valid", with all three raw bytes shown.
  const std::optional<int> second = clockValue(at(0x00), binary, 0, 59),
                           minute = clockValue(at(0x02), binary, 0, 59),
                           hour = clockValue(hourRaw, binary, hours24 ? 0 : 1, hours24 ? 23 : 12);
  if (second && minute && hour) {
    std::string time = twoDigits(*hour) + ":" + twoDigits(*minute) + ":" + twoDigits(*second);
    if (!hours24) time += (at(0x04) & 0x80) != 0 ? " PM" : " AM";
    out.push_back(named("Time", time));
  } else {
    out.push_back(named("Time", "not valid (hours " + hexByte(at(0x04)) + ", minutes " +
                                    hexByte(at(0x02)) + ", seconds " + hexByte(at(0x00)) + ")"));
  }
  // Each part is checked against its own range only; the day is held to 1-31 whatever the month.
  // The century is register 32h, decoded in the same BCD or binary form as the rest, so 20h and
  // 24h in BCD join to 2024.
  const std::optional<int> century = clockValue(at(0x32), binary, 0, 99),
                           year = clockValue(at(0x09), binary, 0, 99),
                           month = clockValue(at(0x08), binary, 1, 12),
                           day = clockValue(at(0x07), binary, 1, 31);
  if (century && year && month && day) {
    out.push_back(named("Date", twoDigits(*century) + twoDigits(*year) + "-" + twoDigits(*month) +
                                    "-" + twoDigits(*day)));
  } else {
    out.push_back(named("Date", "not valid (century " + hexByte(at(0x32)) + ", year " +
                                    hexByte(at(0x09)) + ", month " + hexByte(at(0x08)) + ", day " +
                                    hexByte(at(0x07)) + ")"));
  }
  static const char* const weekdays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                         "Thursday", "Friday", "Saturday"};
  // Used raw, without clockValue, because 1 to 7 are the same in BCD and binary. Day 1 is Sunday,
  // hence the index less one; other values appear as a plain number.
  const int weekday = at(0x06);
  out.push_back(named("Day of week", weekday >= 1 && weekday <= 7 ? std::to_string(weekday) + " (" +
                                                                        weekdays[weekday - 1] + ")"
                                                                  : std::to_string(weekday)));
  out.push_back(named("Clock format", std::string(binary ? "binary" : "BCD") + ", " +
                                          (hours24 ? "24-hour" : "12-hour")));

  // Status register A: update in progress, the divider and the periodic rate.
  out.push_back(named("Status register A", hexByte(a)));
  out.push_back(named("Update in progress", yesNo((a & 0x80) != 0)));
  // The divider is bits 4-6 and the rate bits 0-3. A register of 26h gives divider 2 and rate 6.
  const int divider = (a >> 4) & 7, rate = a & 15;
  static const char* const dividerBits[] = {"000", "001", "010", "011", "100", "101", "110", "111"};
  std::string dividerText = dividerBits[divider];
  if (divider == 0) dividerText += " (4.194304 MHz time base)";
  if (divider == 1) dividerText += " (1.048576 MHz time base)";
  if (divider == 2) dividerText += " (32.768 kHz time base)";
  if (divider >= 6) dividerText += " (divider held in reset)";
  out.push_back(named("Divider", dividerText));
  std::string rateText = std::to_string(rate);
  if (rate == 0) {
    rateText += " (periodic interrupt off)";
  } else if (divider == 2) {
    // 32768 Hz halved rate-1 times; rates 1 and 2 repeat those of 8 and 9.
    const int shift = rate <= 2 ? rate + 6 : rate - 1;
    // Rate 6 shifts by 5 and gives 1024 Hz, and rate 15 shifts by 14 and gives 2 Hz. Rate 1 shifts
    // by 7 and gives 256 Hz, the same as rate 8.
    const unsigned hertz = 32768u >> shift;
    rateText += " (" + std::to_string(hertz) + " Hz)";
  }
  out.push_back(named("Rate", rateText));

  out.push_back(named("Status register B", hexByte(b)));
  out.push_back(named("SET", flag(b & 0x80, "updates stopped", "clock updates")));
  out.push_back(named("PIE", flag(b & 0x40, "periodic interrupt on", "periodic interrupt off")));
  out.push_back(named("AIE", flag(b & 0x20, "alarm interrupt on", "alarm interrupt off")));
  out.push_back(
      named("UIE", flag(b & 0x10, "update-ended interrupt on", "update-ended interrupt off")));
  out.push_back(named("SQWE", flag(b & 0x08, "square wave on", "square wave off")));
  out.push_back(named("DM", flag(b & 0x04, "binary", "BCD")));
  out.push_back(named("24/12", flag(b & 0x02, "24-hour", "12-hour")));
  out.push_back(named("DSE", flag(b & 0x01, "daylight saving on", "daylight saving off")));

  // Reading register C clears its flags on the chip, so all four flag lines come from the one byte
  // already in the snapshot and not from fresh reads.
  out.push_back(named("Status register C", hexByte(c)));
  out.push_back(named("IRQF", flag(c & 0x80, "interrupt requested", "no interrupt")));
  out.push_back(named("PF", flag(c & 0x40, "periodic flag set", "periodic flag clear")));
  out.push_back(named("AF", flag(c & 0x20, "alarm flag set", "alarm flag clear")));
  out.push_back(named("UF", flag(c & 0x10, "update-ended flag set", "update-ended flag clear")));

  out.push_back(named("Status register D", hexByte(d)));
  out.push_back(named("Valid RAM", flag(d & 0x80, "battery good", "battery dead")));

  const int diagnostic = at(0x0E), shutdown = at(0x0F);
  out.push_back(
      named("Diagnostic status", hexByte(diagnostic) + " (" + diagnosticMeaning(diagnostic) + ")"));
  const std::string shutdownText = shutdownMeaning(shutdown);
  out.push_back(named("Shutdown status", shutdownText.empty()
                                             ? hexByte(shutdown)
                                             : hexByte(shutdown) + " (" + shutdownText + ")"));

  // One register holds both drives: the high nibble is A and the low nibble is B, so 40h is a 1.44
  // MB drive A and no drive B.
  out.push_back(named("Floppy drive A", floppyType(at(0x10) >> 4)));
  out.push_back(named("Floppy drive B", floppyType(at(0x10) & 15)));
  // A type of 15 says that the type is in 19h (drive C) or 1Ah (drive D).
  auto disk = [&](int nibble, int extended) {
    if (nibble == 0) return std::string("none");
    if (nibble != 15) return "type " + std::to_string(nibble);
    return "type " + std::to_string(at(extended)) + " (" + hexByte(extended) + ")";
  };
  // A byte of F0h in 12h with 47 in 19h gives "type 47 (19h)" for C and "none" for D.
  out.push_back(named("Hard disk C", disk(at(0x12) >> 4, 0x19)));
  out.push_back(named("Hard disk D", disk(at(0x12) & 15, 0x1A)));

  const uint8_t equipment = at(0x14);
  out.push_back(named("Equipment", hexByte(equipment)));
  // Bit 0 tells whether there are drives at all, and bits 6-7 hold their number less one. So 41h
  // means two drives, and 40h with bit 0 clear means none.
  out.push_back(named("Floppy drives",
                      std::to_string((equipment & 1) != 0 ? ((equipment >> 6) & 3) + 1 : 0)));
  static const char* const displays[] = {"EGA or VGA (own BIOS)", "CGA 40 columns",
                                         "CGA 80 columns", "monochrome"};
  out.push_back(named("Display", displays[(equipment >> 4) & 3]));
  out.push_back(named("Coprocessor", yesNo((equipment & 2) != 0)));

  out.push_back(named("Base memory", kilobytes(word(0x15))));
  out.push_back(named("Extended memory", kilobytes(word(0x17))));
  out.push_back(named("Extended memory (POST)", kilobytes(word(0x30))));
  // This word counts 64 KB blocks: 0100h is 256 blocks, or 16384 KB. Even FFFFh times 64 fits in
  // 32 bits.
  const unsigned above = word(0x34);
  out.push_back(named("Memory above 16 MB",
                      std::to_string(above) + " x 64 KB (" + kilobytes(above * 64) + ")"));
  // Uses the value decoded for the date, so a century outside BCD or its range falls back to the
  // raw byte.
  out.push_back(named("Century", century ? twoDigits(*century) : hexByte(at(0x32))));
  // The sum covers 30 registers and reaches at most 30 * 255 = 7650, so the cut to 16 bits below
  // loses nothing.
  unsigned sum = 0;
  for (int reg = 0x10; reg <= 0x2D; ++reg)
    sum += at(reg);
  // Kept high byte first.
  const unsigned stored = unsigned{at(0x2E)} << 8 | at(0x2F);
  out.push_back(
      checksumLine("Checksum", static_cast<uint16_t>(stored), static_cast<uint16_t>(sum)));
  return out;
}

}  // namespace hosted
