// The DOS platform's pure parts, on the host: the console's readings of BIOS key words, and
// the 64-bit division that the 386 helpers are built from.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "platform/dos/divide64.h"
#include "platform/dos/keyboard.h"

namespace {

std::string readingOf(uint16_t key) {
  console::Byte reading[2] = {0xAA, 0xAA};
  const int count = dos::keyReading(key, reading);
  return std::string(reinterpret_cast<const char*>(reading), static_cast<size_t>(count));
}

TEST(KeyReading, CharactersAloneOthersAsZeroAndScanCode) {
  struct {
    uint16_t key;
    std::string reading;
  } cases[] = {
      {0x011B, "\x1b"},                    // Esc
      {0x1E61, "a"},                       // a
      {0x1C0D, "\r"},                      // Enter
      {0x4800, std::string("\0\x48", 2)},  // Up, numeric keypad
      {0x48E0, std::string("\0\x48", 2)},  // Up, grey cursor keys: E0h reads as 0
      {0x77E0, std::string("\0\x77", 2)},  // Ctrl+Home, grey
      {0x8400, std::string("\0\x84", 2)},  // Ctrl+PgUp
      {0x00E0, "\xe0"},                    // the character 224 (Alt+224): no scan code
      {0x0000, std::string("\0\0", 2)},    // Ctrl+Break
  };
  for (const auto& c : cases)
    EXPECT_EQ(readingOf(c.key), c.reading) << std::hex << c.key;
}

TEST(Divide64, QuotientsAndRemaindersAsTheHostDivides) {
  std::mt19937_64 random(8);
  for (int i = 0; i < 200000; ++i) {
    // Dividends and divisors of every length, the divisor's high half zero or not.
    const uint64_t n = random() >> (random() % 64);
    const uint64_t d = (random() >> (random() % 64)) | 1;
    uint64_t r = 0;
    ASSERT_EQ(dos::divideUnsigned(n, d, r), n / d) << n << " / " << d;
    ASSERT_EQ(r, n % d) << n << " % " << d;
    const auto sn = static_cast<int64_t>(random()), sd = static_cast<int64_t>(d);
    for (int64_t divisor : {sd, -sd}) {
      int64_t sr = 0;
      ASSERT_EQ(dos::divideSigned(sn, divisor, sr), sn / divisor) << sn << " / " << divisor;
      ASSERT_EQ(sr, sn % divisor) << sn << " % " << divisor;
    }
  }
  uint64_t r = 0;
  EXPECT_EQ(dos::divideUnsigned(~uint64_t{0}, 1, r), ~uint64_t{0});
  EXPECT_EQ(dos::divideUnsigned(~uint64_t{0}, ~uint64_t{0}, r), 1u);
  EXPECT_EQ(dos::divideUnsigned(5, ~uint64_t{0}, r), 0u);
  EXPECT_EQ(r, 5u);
  int64_t sr = 0;
  EXPECT_EQ(dos::divideSigned(INT64_MIN, 1, sr), INT64_MIN);
  EXPECT_EQ(dos::divideSigned(INT64_MIN, INT64_MAX, sr), -1);
  EXPECT_EQ(sr, -1);
}

}  // namespace
