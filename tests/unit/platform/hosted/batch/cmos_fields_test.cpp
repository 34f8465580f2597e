// ramscope --fields: the AT layout's lines for hand-made register images, and coreboot layouts:
// the mistakes a layout file can hold, and what its fields read from the bytes.
#include "platform/hosted/batch/cmos_fields.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/hosted/batch/cmos_layout.h"
#include "platform/hosted/cmos/sim_rtc.h"

namespace {

using Image = std::array<uint8_t, 128>;

// The simulated RTC's set-up image at 2026-12-22 13:45:07 (BCD, 24-hour), its checksum right.
Image atImage() {
  Image image = hosted::SimRtc::setupImage();
  // The bytes go to registers 0 to 9 in order. Registers 1, 3 and 5 are the alarm's and stay 0
  // between seconds, minutes and hours; then come the day of the week (3 is Tuesday, counted from
  // Sunday as 1), day, month and year.
  const uint8_t clock[] = {0x07, 0, 0x45, 0, 0x13, 0, 3, 0x22, 0x12, 0x26};
  for (size_t r = 0; r < sizeof clock; ++r)
    image[r] = clock[r];
  // Bit 7 is the Valid RAM bit, which the base case expects to read as "1 (battery good)".
  image[0x0D] = 0x80;
  // The century is a BCD byte outside the summed registers 10h to 2Dh, so a case can change it,
  // like the clock, without spoiling the checksum.
  image[0x32] = 0x20;
  return image;
}

// Stores the sum of registers 10h to 2Dh high byte first, unlike the memory counts, which are low
// byte first: 0x053d becomes 05h in 2Eh and 3Dh in 2Fh. A summed register changed after this call
// leaves the stored value stale.
void setChecksum(Image& image) {
  // Thirty registers of at most 255 add up to at most 7650, so the two bytes hold any sum without
  // loss.
  unsigned sum = 0;
  for (int r = 0x10; r <= 0x2D; ++r)
    sum += image[static_cast<size_t>(r)];
  image[0x2E] = static_cast<uint8_t>(sum >> 8);
  image[0x2F] = static_cast<uint8_t>(sum);
}

// The lines by name (the text before the first " : ").
std::map<std::string, std::string> fieldsOf(const Image& image, size_t size = 128) {
  std::map<std::string, std::string> fields;
  // The span covers only the first `size` registers, which lets a test present a smaller RAM from
  // the same image; `size` must not exceed 128.
  for (const std::string& line : hosted::atFields(std::span(image.data(), size))) {
    const size_t colon = line.find(" : ");
    // An ASSERT cannot stand here, because it returns without a value and this function returns a
    // map.
    EXPECT_NE(colon, std::string::npos) << line;
    // emplace does not replace an existing entry, so a false `second` means that two lines share a
    // name. That fails the test rather than hiding one of them.
    EXPECT_TRUE(fields.emplace(line.substr(0, colon), line.substr(colon + 3)).second) << line;
  }
  return fields;
}

// One change to the base image and the lines it must give. `lines` need not be complete: a name
// left out is not checked, even when the change alters its value.
struct AtCase {
  const char* what;
  std::function<void(Image&)> change;
  std::map<std::string, std::string> lines;
};

// Each case starts from a fresh image with a right checksum, so no case depends on the one before
// it.
TEST(AtFields, HandMadeImagesGiveTheirLines) {
  const AtCase cases[] = {
      {"the simulated set-up",
       [](Image&) {},
       {{"Time", "13:45:07"},
        {"Date", "2026-12-22"},
        {"Day of week", "3 (Tuesday)"},
        {"Clock format", "BCD, 24-hour"},
        {"Status register A", "26h"},
        {"Update in progress", "no"},
        {"Divider", "010 (32.768 kHz time base)"},
        {"Rate", "6 (1024 Hz)"},
        {"DM", "0 (BCD)"},
        {"24/12", "1 (24-hour)"},
        {"Valid RAM", "1 (battery good)"},
        {"Diagnostic status", "00h (no fault)"},
        {"Shutdown status", "00h (software reset or unexpected reset)"},
        {"Floppy drive A", "1.44 MB 3.5\""},
        {"Floppy drive B", "none"},
        {"Hard disk C", "type 47 (19h)"},
        {"Hard disk D", "none"},
        {"Equipment", "03h"},
        {"Floppy drives", "1"},
        {"Display", "EGA or VGA (own BIOS)"},
        {"Coprocessor", "yes"},
        {"Base memory", "640 KB"},
        {"Extended memory", "15360 KB"},
        {"Extended memory (POST)", "15360 KB"},
        {"Memory above 16 MB", "0 x 64 KB (0 KB)"},
        {"Century", "20"},
        {"Checksum", "valid (0x053d)"}}},
      {"floppy types 360 KB and 1.2 MB",
       [](Image& i) { i[0x10] = 0x12; },
       {{"Floppy drive A", "360 KB 5.25\""}, {"Floppy drive B", "1.2 MB 5.25\""}}},
      {"floppy types 720 KB and 2.88 MB",
       [](Image& i) { i[0x10] = 0x35; },
       {{"Floppy drive A", "720 KB 3.5\""}, {"Floppy drive B", "2.88 MB 3.5\""}}},
      {"floppy types with no meaning",
       [](Image& i) { i[0x10] = 0x6F; },
       {{"Floppy drive A", "6"}, {"Floppy drive B", "15"}}},
      {"a 256 MB QEMU guest: the memory counts and its checksum",
       [](Image& i) {
         // The high digit is drive A and the low digit drive B: 5 is 2.88 MB, 0 is no drive.
         i[0x10] = 0x50;
         i[0x12] = 0x00;
         // Bit 0 says that floppy drives are present and bits 7-6 hold their number less one, so
         // 07h gives one drive; F1h in a later case has 11b there and gives four.
         i[0x14] = 0x07;
         // Both extended memory counts, 17h-18h and the POST's 30h-31h, become FFFFh, the most
         // that 16 bits hold: 65535 KB.
         i[0x17] = i[0x18] = i[0x30] = i[0x31] = 0xFF;
         i[0x34] = 0x00;
         // With 34h as the low byte this is 0F00h, or 3840 units of 64 KB: 245760 KB.
         i[0x35] = 0x0F;
         // The cleared range takes in the stored checksum at 2Eh-2Fh, so it reads as 0. The
         // computed sum then comes from 10h to 18h alone: 50h, 07h, the 80h and 02h of 640 KB, and
         // twice FFh make 727, or 0x02d7.
         for (int r = 0x19; r <= 0x2F; ++r)
           i[static_cast<size_t>(r)] = 0;
       },
       {{"Floppy drive A", "2.88 MB 3.5\""},
        {"Hard disk C", "none"},
        {"Floppy drives", "1"},
        {"Base memory", "640 KB"},
        {"Extended memory", "65535 KB"},
        {"Extended memory (POST)", "65535 KB"},
        {"Memory above 16 MB", "3840 x 64 KB (245760 KB)"},
        {"Checksum", "bad (stored 0x0000, computed 0x02d7)"}}},
      {"a stored checksum that differs",
       [](Image& i) { i[0x2F] ^= 1; },
       {{"Checksum", "bad (stored 0x053c, computed 0x053d)"}}},
      {"binary, 24-hour",
       [](Image& i) {
         // Bit 2 selects binary and bit 1 the 24-hour clock, so the values below are plain
         // numbers. The century byte is read in the same format: 19 with year 99 gives 1999.
         i[0x0B] = 0x06;
         i[0x00] = 59;
         i[0x02] = 30;
         i[0x04] = 23;
         i[0x07] = 31;
         i[0x08] = 12;
         i[0x09] = 99;
         i[0x32] = 19;
       },
       {{"Time", "23:30:59"},
        {"Date", "1999-12-31"},
        {"Clock format", "binary, 24-hour"},
        {"DM", "1 (binary)"},
        {"Century", "19"}}},
      {"BCD, 12-hour, PM",
       [](Image& i) {
         i[0x0B] = 0x00;
         // On the 12-hour clock bit 7 of the hours marks PM and the rest is the hour, here BCD 01.
         i[0x04] = 0x81;
       },
       {{"Time", "01:45:07 PM"}, {"Clock format", "BCD, 12-hour"}, {"24/12", "0 (12-hour)"}}},
      {"BCD, 12-hour, midnight",
       [](Image& i) {
         i[0x0B] = 0x00;
         // Hour 12 without the PM bit is midnight, and it is shown as 12 AM rather than as 0.
         i[0x04] = 0x12;
       },
       {{"Time", "12:45:07 AM"}}},
      {"binary, 12-hour, PM",
       [](Image& i) {
         i[0x0B] = 0x04;
         i[0x00] = 7;
         i[0x02] = 45;
         // The PM bit is set in binary mode too: 11 becomes 8Bh, and the bit must be taken off
         // before the hour is read.
         i[0x04] = 0x80 | 11;
       },
       {{"Time", "11:45:07 PM"}}},
      {"hour 0 is no 12-hour time",
       [](Image& i) {
         i[0x0B] = 0x00;
         // A 12-hour clock runs from 1 to 12, so 0 is refused, and the line shows the three raw
         // bytes in hex instead.
         i[0x04] = 0x00;
       },
       {{"Time", "not valid (hours 00h, minutes 45h, seconds 07h)"}}},
      {"digits that are not BCD",
       [](Image& i) {
         // The low digit Ah is no decimal digit. The month below is different: 13h is proper BCD,
         // but there is no month 13.
         i[0x00] = 0x7A;
         i[0x08] = 0x13;
         i[0x32] = 0xA0;
       },
       {{"Time", "not valid (hours 13h, minutes 45h, seconds 7Ah)"},
        {"Date", "not valid (century A0h, year 26h, month 13h, day 22h)"},
        {"Century", "A0h"}}},
      {"day of the week out of range", [](Image& i) { i[0x06] = 9; }, {{"Day of week", "9"}}},
      {"status A: update in progress, 2 Hz",
       [](Image& i) { i[0x0A] = 0xAF; },
       {{"Update in progress", "yes"}, {"Rate", "15 (2 Hz)"}}},
      {"status A: rates 1 and 2 repeat 8 and 9",
       [](Image& i) { i[0x0A] = 0x21; },
       {{"Rate", "1 (256 Hz)"}}},
      {"status A: periodic interrupt off",
       [](Image& i) { i[0x0A] = 0x20; },
       {{"Rate", "0 (periodic interrupt off)"}}},
      {"status A: divider in reset, rate without a time base",
       [](Image& i) { i[0x0A] = 0x66; },
       {{"Divider", "110 (divider held in reset)"}, {"Rate", "6"}}},
      {"status A: a divider with no meaning",
       [](Image& i) { i[0x0A] = 0x36; },
       {{"Divider", "011"}, {"Rate", "6"}}},
      {"status B and C bit by bit",
       [](Image& i) {
         // F9h sets every bit except 2 and 1, which choose the number format and the 12- or
         // 24-hour clock, so each remaining bit shows its "1" text.
         i[0x0B] = 0xF9;
         i[0x0C] = 0xF0;
         i[0x0D] = 0x00;
       },
       {{"SET", "1 (updates stopped)"},
        {"PIE", "1 (periodic interrupt on)"},
        {"AIE", "1 (alarm interrupt on)"},
        {"UIE", "1 (update-ended interrupt on)"},
        {"SQWE", "1 (square wave on)"},
        {"DSE", "1 (daylight saving on)"},
        {"IRQF", "1 (interrupt requested)"},
        {"PF", "1 (periodic flag set)"},
        {"AF", "1 (alarm flag set)"},
        {"UF", "1 (update-ended flag set)"},
        {"Valid RAM", "0 (battery dead)"}}},
      {"diagnostic faults, and bits with no meaning",
       [](Image& i) {
         // Bits 7, 6, 1 and 0 are set. They are listed from the highest down, and the two without
         // a meaning appear by number.
         i[0x0E] = 0xC3;
         i[0x0F] = 0x0A;
       },
       {{"Diagnostic status", "C3h (RTC lost power, bad checksum, bit 1, bit 0)"},
        {"Shutdown status", "0Ah (jump via 40h:67h without EOI)"}}},
      {"a shutdown status with no meaning",
       [](Image& i) { i[0x0F] = 0x0D; },
       {{"Shutdown status", "0Dh"}}},
      {"hard disk types in 12h and in 1Ah",
       [](Image& i) {
         // The high digit is drive C's type, 2, used as it is. The low digit Fh means that drive
         // D's type stands in 1Ah, where 30h is 48.
         i[0x12] = 0x2F;
         i[0x1A] = 0x30;
       },
       {{"Hard disk C", "type 2"}, {"Hard disk D", "type 48 (1Ah)"}}},
      {"equipment: four floppy drives, monochrome, no coprocessor",
       [](Image& i) { i[0x14] = 0xF1; },
       {{"Floppy drives", "4"}, {"Display", "monochrome"}, {"Coprocessor", "no"}}},
      {"equipment: CGA 40 and 80 columns",
       [](Image& i) { i[0x14] = 0x10; },
       {{"Display", "CGA 40 columns"}}},
      {"equipment: CGA 80 columns",
       [](Image& i) { i[0x14] = 0x20; },
       {{"Display", "CGA 80 columns"}}},
  };
  for (const AtCase& c : cases) {
    Image image = atImage();
    // The checksum is set before the change, not after it, so that a case can spoil it: flipping
    // bit 0 of 2Fh turns the stored 0x053d into 0x053c.
    setChecksum(image);
    c.change(image);
    const std::map<std::string, std::string> fields = fieldsOf(image);
    for (const auto& [name, value] : c.lines) {
      const auto found = fields.find(name);
      // This must be an ASSERT, since the next line dereferences `found`. A missing name therefore
      // ends the whole test, while a wrong value lets it go on.
      ASSERT_NE(found, fields.end()) << c.what << ": " << name;
      EXPECT_EQ(found->second, value) << c.what << ": " << name;
    }
  }
}

// Registers 00h to 3Fh must be enough for the AT fields, so halving the RAM may neither drop a
// line nor change one.
TEST(AtFields, ASixtyFourRegisterRamHasEveryLine) {
  Image image = atImage();
  setChecksum(image);
  const std::map<std::string, std::string> full = fieldsOf(image);
  const std::map<std::string, std::string> small = fieldsOf(image, 64);
  EXPECT_EQ(small, full);
  // The comparison above would still hold if both maps lost the same line; the fixed count catches
  // that. Update it when a field is added or removed.
  EXPECT_EQ(full.size(), 40u);
}

struct LayoutCase {
  const char* text;
  // Lines count from 1, blank and comment lines included; 0 stands for a mistake that belongs to
  // no line, such as a missing entries section.
  int line;
  // Any part of the message is enough, so a case may give only the words that matter.
  const char* what;
};

TEST(CmosLayout, MistakesAreRefusedWithTheirLine) {
  // Bits 392 to 1007 are bytes 49 to 125 whole, and bit 1008 starts byte 126, just after the
  // summed area. The refused checksums below each break one of these conditions.
  const char* const tail = "enumerations\n1 0 Off\nchecksums\nchecksum 392 1007 1008\n";
  // Positions are in bits: 388 is bit 4 of byte 48, so 8 bits from there cross into byte 49, and
  // 2040 + 16 passes the 2048 bits of 256 bytes. Enumeration values are compared as numbers, so
  // 0x0 repeats 0.
  const LayoutCase cases[] = {
      {"384 8 h 0 a\n", 1, "a line before the entries section"},
      {"entries\n384 8 h 0\n", 2,
       "an entry is: start-bit length config config-id name (4 words here)"},
      {"entries\n384 8 h 0 a b\n", 2, "(6 words here)"},
      {"entries\nx84 8 h 0 a\n", 2, "the start bit \"x84\" is not a number"},
      {"entries\n384 -8 h 0 a\n", 2, "the length \"-8\" is not a number"},
      {"entries\n384 8 h z a\n", 2, "the config id \"z\" is not a number"},
      {"entries\n384 8 x 0 a\n", 2, "the config \"x\" is none of e, h, s and r"},
      {"entries\n384 8 hh 0 a\n", 2, "the config \"hh\" is none of e, h, s and r"},
      {"entries\n384 0 h 0 a\n", 2, "a has no bits"},
      {"entries\n2040 16 h 0 a\n", 2, "a ends past bit 2047 (256 bytes)"},
      {"entries\n388 8 h 0 a\n", 2, "a starts inside a byte and runs past it"},
      {"entries\n388 8 r 0 a\n", 2, "a starts inside a byte"},
      {"entries\n104 8 h 0 a\n", 2, "a lies in the clock's registers (bits 0-111)"},
      {"entries\n384 65 h 0 a\n", 2, "a has 65 bits; at most 64 can be shown"},
      {"entries\n384 72 e 1 a\n", 2, "a has 72 bits; at most 64 can be shown"},
      {"entries\n384 12 s 0 a\n", 2, "the string a is not whole bytes"},
      {"entries\n\n# x\n384 16 h 0 a\n392 8 h 0 b\n", 5, "b overlaps a of line 4"},
      {"entries\n384 8 h 0 a\nchecksums\nenumerations\n", 4,
       "the section enumerations out of its place (entries, enumerations, checksums, in this "
       "order)"},
      {"entries\n384 8 h 0 a\nenumerations\n1 0\n", 4, "an enumeration is: id value text"},
      {"entries\n384 8 h 0 a\nenumerations\n1 x Off\n", 4, "the value \"x\" is not a number"},
      {"entries\n384 8 h 0 a\nenumerations\n1 0 Off\n1 0x0 Zero\n", 5,
       "enumeration 1 has the value 0 twice"},
      {"entries\n384 8 h 0 a\nchecksums\nchecksum 392 1007\n", 4,
       "a checksum is: checksum start-bit end-bit location-bit"},
      {"entries\n384 8 h 0 a\nchecksums\nchecksum 393 1007 1008\n", 4,
       "the checksummed area does not start on a byte"},
      {"entries\n384 8 h 0 a\nchecksums\nchecksum 392 1006 1008\n", 4,
       "the checksummed area does not end with a byte"},
      {"entries\n384 8 h 0 a\nchecksums\nchecksum 392 1007 1009\n", 4,
       "the checksum's location is not on a byte"},
      {"entries\n384 8 h 0 a\nchecksums\nchecksum 8 1007 1008\n", 4,
       "the checksummed area is not within bits 112-2047"},
      {"entries\n384 8 h 0 a\nchecksums\nchecksum 392 1007 2040\n", 4,
       "the checksum's location is not within bits 112-2047"},
      {"entries\n384 8 h 0 a\nchecksums\nchecksum 392 1007 1000\n", 4,
       "the checksum lies in the area it sums"},
      {"entries\n384 8 h 0 a\nchecksums\nchecksum 392 1007 1008\nchecksum 392 1007 1008\n", 5,
       "a second checksum (the first is on line 4)"},
      {"# nothing\n", 0, "no entries section"},
  };
  for (const LayoutCase& c : cases) {
    hosted::LayoutError error;
    EXPECT_FALSE(hosted::parseCmosLayout(c.text, error)) << c.text;
    EXPECT_EQ(error.line, c.line) << c.text;
    // The message is searched, not compared whole, and both texts are printed on failure, because
    // the cases have no names.
    EXPECT_NE(error.what.find(c.what), std::string::npos) << c.text << " -> " << error.what;
  }
  // A sound layout with the same tail parses.
  hosted::LayoutError error;
  // The mistakes are refused for their own sake only if a correct layout of the same form is
  // accepted.
  EXPECT_TRUE(hosted::parseCmosLayout(std::string("entries\n384 8 h 0 a\n") + tail, error));
}

TEST(CmosLayout, FieldsReadLeastSignificantBitFirstAndBytesLittleEndian) {
  // The entries start at byte 48 (bit 384). The reserved entry may cover the clock's registers,
  // which an h entry may not. The spaces after "Five" must be trimmed, and 0x2a must match a byte
  // of 42.
  const std::string text =
      "entries\n"
      "0 384 r 0 reserved\n"
      "384 3 e 1 low\n"
      "387 5 h 0 high\n"
      "392 12 h 0 twelve\n"
      "408 32 s 0 text\n"
      "440 16 s 0 unprintable\n"
      "456 8 e 1 missing\n"
      "1008 16 h 0 check_sum\n"
      "enumerations\n"
      "1 5 Five   \n"
      "1 0x2a Forty two\n"
      "checksums\n"
      "checksum 384 999 1008\n";
  hosted::LayoutError error;
  const std::optional<hosted::CmosLayout> layout = hosted::parseCmosLayout(text, error);
  // The layout is dereferenced below, so the test has to stop here if parsing failed.
  ASSERT_TRUE(layout) << error.line << ": " << error.what;
  std::vector<uint8_t> bytes(128);
  bytes[48] = 0xFD;  // low = 101b, high = 11111b
  // The twelve bits are this whole byte and the low half of the next: 34h, then 2h above it. The
  // Fh in the upper half belongs to no entry, yet it counts in the checksum.
  bytes[49] = 0x34;
  bytes[50] = 0xF2;  // twelve = 0x234
  bytes[51] = 'a';
  bytes[52] = 'b';
  bytes[53] = 0;
  bytes[54] = 0x01;  // after the end of the string: not read
  bytes[55] = 'x';
  // 7Fh is not printable, and one such byte makes the whole string a bad value; the "x" before it
  // is not shown.
  bytes[56] = 0x7F;
  bytes[57] = 42;
  unsigned sum = 0;
  // Bits 384 to 999 are bytes 48 to 124, so byte 125 lies outside the sum.
  for (size_t b = 48; b <= 124; ++b)
    sum += bytes[b];
  // The stored checksum is high byte first, although entries that span bytes are little-endian.
  bytes[126] = static_cast<uint8_t>(sum >> 8);
  bytes[127] = static_cast<uint8_t>(sum);
  hosted::LayoutReading reading = hosted::readLayout(*layout, bytes);
  // Lines come in the order of the entries; reserved and check_sum give none.
  const std::vector<std::string> expected = {"low = Five",
                                             "high = 0x1f",
                                             "twelve = 0x234",
                                             "text = ab",
                                             "# Bad value -> unprintable",
                                             "missing = Forty two"};
  EXPECT_EQ(reading.lines, expected);
  EXPECT_TRUE(reading.beyond.empty());
  ASSERT_TRUE(reading.stored && reading.computed);
  EXPECT_EQ(*reading.stored, sum);
  EXPECT_EQ(*reading.computed, sum);

  // 43 has no text in enumeration 1, so the value is shown in hex as bad. The computed sum rises
  // by one while the stored one stays.
  bytes[57] = 43;
  reading = hosted::readLayout(*layout, bytes);
  EXPECT_EQ(reading.lines.back(), "# Bad value -> missing = 0x2b");
  EXPECT_EQ(*reading.computed, sum + 1);
  EXPECT_EQ(
      hosted::checksumLine("Checksum", *reading.stored, *reading.computed),
      "Checksum : bad (stored 0x" +
          [&] {
            // The bytes add up to 1032, so the text needs its leading zero: 0x0408 stored and
            // 0x0409 computed.
            char t[8];
            std::snprintf(t, sizeof t, "%04x", sum);
            return std::string(t);
          }() +
          ", computed 0x" +
          [&] {
            char t[8];
            std::snprintf(t, sizeof t, "%04x", sum + 1);
            return std::string(t);
          }() +
          ")");

  // Of 64 bytes only the fields inside them are read; the rest are named, the checksum too.
  reading = hosted::readLayout(*layout, std::span(bytes.data(), 64));
  // The six shown fields end with byte 57, so 64 bytes still hold them all.
  EXPECT_EQ(reading.lines.size(), 6u);
  EXPECT_FALSE(reading.stored);
  // The 14 is the checksum's line in the layout text. The check_sum entry at byte 126 is out of
  // reach too but is not named separately.
  const std::vector<std::string> beyond = {"14: the checksum lies beyond the 64-byte CMOS"};
  EXPECT_EQ(reading.beyond, beyond);
}

}  // namespace
