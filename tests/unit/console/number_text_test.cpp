/*
 * Pins down, character for character, the text made from numbers, and the values of the floor
 * function. The plain conversions and the floor need no console and are called directly. The
 * padding functions take a console because they can raise a run-time error, so padded and
 * errorFrom run them through printedBy, each call on a fresh console under an error trap: the
 * first hands back the text and expects no error, the second hands back only the error. The sweep
 * over all counts uses one console without setting a trap, so it keeps to numbers whose sum fits.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tests/unit/console/format_fixture.h"

namespace {

using console::decimalText;
using console::ErrorCode;
using console::hexText;
using format_tests::printedBy;

// Copies the characters out, so the result stays valid after the temporary Text passed in is gone.
std::string str(const console::Text& t) {
  return std::string(t.view());
}

// A number that is not negative starts with a blank where the minus sign would stand, and a zero
// before the point is dropped. Singles keep up to 7 digits and use E, doubles up to 16 and D:
// 12345678 has 8 digits, so as a single it becomes 1.234568E+07.
TEST(DecimalText, DocumentedExamples) {
  EXPECT_EQ(str(decimalText(int16_t{0})), " 0");
  EXPECT_EQ(str(decimalText(int16_t{-5})), "-5");
  EXPECT_EQ(str(decimalText(int16_t{112})), " 112");
  EXPECT_EQ(str(decimalText(112.0f)), " 112");
  EXPECT_EQ(str(decimalText(112.5)), " 112.5");
  EXPECT_EQ(str(decimalText(0.1f)), " .1");
  EXPECT_EQ(str(decimalText(0.0001)), " .0001");
  EXPECT_EQ(str(decimalText(1234567.0f)), " 1234567");
  EXPECT_EQ(str(decimalText(12345678.0f)), " 1.234568E+07");
  EXPECT_EQ(str(decimalText(1.5e-7f)), " 1.5E-07");
  EXPECT_EQ(str(decimalText(1e-8f)), " 1E-08");
  EXPECT_EQ(str(decimalText(1e15)), " 1000000000000000");
  EXPECT_EQ(str(decimalText(1e16)), " 1D+16");
}

TEST(DecimalText, IntegersAndTheirExtremes) {
  EXPECT_EQ(str(decimalText(int16_t{-32768})), "-32768");
  EXPECT_EQ(str(decimalText(int16_t{32767})), " 32767");
  // The literal 2147483648 does not fit a 32-bit int, so the smallest value is reached by
  // subtraction.
  EXPECT_EQ(str(decimalText(int32_t{-2147483647 - 1})), "-2147483648");
  EXPECT_EQ(str(decimalText(int32_t{2147483647})), " 2147483647");
  EXPECT_EQ(str(decimalText(int32_t{1000})), " 1000");
}

TEST(DecimalText, RealsByPrecision) {
  struct Case {
    double x;
    // Selects the overload: true narrows x to float first, so the same x can be checked at both
    // precisions.
    bool single;
    const char* expected;
  };
  // Small values stay in plain notation while their digits fit behind the point: 1e-16 needs 16
  // places and stays plain, 1.5e-16 would need 17 and turns to D notation. For singles the limit
  // is 7 places. Negative zero loses its sign. A float widened to double shows its binary error,
  // as 0.3f does.
  const Case cases[] = {
      {0.1, false, " .1"},
      {1.0 / 3, false, " .3333333333333333"},
      {1.0 / 3, true, " .3333333"},
      {2.0 / 3, true, " .6666667"},
      {-2.5, false, "-2.5"},
      {-0.0, false, " 0"},
      {-0.0, true, " 0"},
      {100, false, " 100"},
      {1e-16, false, " .0000000000000001"},
      {1e-17, false, " 1D-17"},
      {1.5e-16, false, " 1.5D-16"},
      {1.5e300, false, " 1.5D+300"},
      {DBL_MAX, false, " 1.797693134862316D+308"},
      {4.9406564584124654e-324, false, " 4.940656458412465D-324"},
      {DBL_MIN, false, " 2.225073858507201D-308"},
      {FLT_MAX, true, " 3.402823E+38"},
      {1.401298464324817e-45, true, " 1.401298E-45"},
      {16777216, true, " 1.677722E+07"},
      {9999999.0, true, " 9999999"},
      {0.000001, true, " .000001"},
      {0.0000001, true, " .0000001"},
      {0.00000001, true, " 1E-08"},
      {123456789012345.6, false, " 123456789012345.6"},
      {1234567890123456.0, false, " 1234567890123456"},
      {12345678901234567.0, false, " 1.234567890123457D+16"},
      // The single 2.675 formats from its exact value 2.67499995..., the double from 2.675.
      {2.675, true, " 2.675"},
      {0.3f, true, " .3"},
      {0.3f, false, " .300000011920929"},
  };
  for (const Case& c : cases) {
    std::string got = c.single ? str(decimalText(static_cast<float>(c.x))) : str(decimalText(c.x));
    EXPECT_EQ(got, c.expected) << (c.single ? "single " : "double ") << c.x;
  }
}

// The sign column is kept here too: a blank before INF and NAN, a minus before negative infinity.
TEST(DecimalText, NonFiniteRealsAreNamed) {
  EXPECT_EQ(str(decimalText(std::numeric_limits<double>::infinity())), " INF");
  EXPECT_EQ(str(decimalText(-std::numeric_limits<float>::infinity())), "-INF");
  EXPECT_EQ(str(decimalText(std::numeric_limits<double>::quiet_NaN())), " NAN");
}

// Hex text has no sign column and no leading zeros. Negative numbers show their two's complement
// at the width of the argument's type, so -1 gives four digits as int16_t and eight as int32_t.
TEST(HexText, DocumentedExamples) {
  EXPECT_EQ(str(hexText(int16_t{0})), "0");
  EXPECT_EQ(str(hexText(int16_t{255})), "FF");
  EXPECT_EQ(str(hexText(int32_t{65664})), "10080");
  EXPECT_EQ(str(hexText(int16_t{-1})), "FFFF");
  EXPECT_EQ(str(hexText(int32_t{-1})), "FFFFFFFF");
  EXPECT_EQ(str(hexText(int16_t{-32768})), "8000");
  EXPECT_EQ(str(hexText(int32_t{0x7abcdef0})), "7ABCDEF0");
}

// The text is returned by f, not printed, so it is carried out through the captured variable. If f
// raises an error, the assignment is never reached and the result stays empty.
std::string padded(std::function<console::Text(console::Console&)> f) {
  std::string out;
  auto p = printedBy([&](console::Console& con) { out = str(f(con)); });
  EXPECT_FALSE(p.error);
  return out;
}

// Any text f makes is dropped. An empty result means that f finished, which compares unequal to
// every ErrorCode.
std::optional<ErrorCode> errorFrom(std::function<void(console::Console&)> f) {
  return printedBy(f).error;
}

// Padding adds a power of the base and keeps the last characters: 7 + 100 gives " 107", hence
// "07", and 10 + 256 is hex 10A, hence "0A". Larger numbers lose their front digits, and -95 + 100
// gives " 5", blank included.
TEST(PaddedDigits, DocumentedExamples) {
  using console::Console;
  EXPECT_EQ(padded([](Console& c) { return console::twoDigits(c, 7); }), "07");
  EXPECT_EQ(padded([](Console& c) { return console::padDigits(c, 123, 5); }), "00123");
  EXPECT_EQ(padded([](Console& c) { return console::hexDigits(c, 10, 2); }), "0A");
  EXPECT_EQ(padded([](Console& c) { return console::hexDigits(c, 128, 4); }), "0080");
  EXPECT_EQ(padded([](Console& c) { return console::hexDigits(c, 11, 1); }), "B");
  EXPECT_EQ(padded([](Console& c) { return console::twoDigits(c, 150); }), "50");
  EXPECT_EQ(padded([](Console& c) { return console::twoDigits(c, -95); }), " 5");
}

// The last `count` characters of decimalText(n + 10^count), for n on both sides of every
// boundary where the sum gains or loses a digit or its sign.
TEST(PaddedDigits, EveryCountFollowsTheFormula) {
  testing_support::TestPlatform tp;
  // Nine is the largest count whose power of ten fits in 32 bits.
  for (int count = 1; count <= 9; ++count) {
    int32_t power = 1;
    for (int i = 0; i < count; ++i)
      power *= 10;
    std::vector<int32_t> values;
    // The bases are worked out in 64 bits because some leave the 32-bit range: with count 9, 9 * p
    // is 9000000000.
    const int64_t p = power;
    for (int64_t base : {int64_t{0}, -p, -2 * p, 9 * p, p / 10, -(p / 10), INT32_MAX - p,
                         int64_t{INT32_MIN} + 1}) {
      for (int64_t n = base - 12; n <= base + 12; ++n) {
        // Keeps n itself and n + power within 32 bits; the lower end needs no check on the sum, as
        // power is positive.
        if (n >= INT32_MIN && n <= INT32_MAX - p) values.push_back(static_cast<int32_t>(n));
      }
    }
    for (int32_t n : values) {
      const std::string whole = str(console::decimalText(static_cast<int32_t>(n + power)));
      // The sum's text can be shorter than count: for n = -995 and count 3 the sum is 5 and the
      // text " 5". It is then expected whole, without padding; subtracting count from its size
      // would wrap around.
      const std::string expected =
          whole.size() <= static_cast<size_t>(count) ? whole : whole.substr(whole.size() - count);
      EXPECT_EQ(str(console::padDigits(tp.con, n, count)), expected) << n << " " << count;
      if (count == 2) {
        EXPECT_EQ(str(console::twoDigits(tp.con, n)), expected) << n;
      }
    }
  }
}

TEST(PaddedDigits, FormulaOutsideTheUsualRange) {
  using console::Console;
  EXPECT_EQ(padded([](Console& c) { return console::twoDigits(c, 0); }), "00");
  EXPECT_EQ(padded([](Console& c) { return console::twoDigits(c, 99); }), "99");
  EXPECT_EQ(padded([](Console& c) { return console::twoDigits(c, -100); }), " 0");
  // -200 + 100 = -100: the last two characters of "-100".
  EXPECT_EQ(padded([](Console& c) { return console::twoDigits(c, -200); }), "00");
  EXPECT_EQ(padded([](Console& c) { return console::padDigits(c, 5, 1); }), "5");
  EXPECT_EQ(padded([](Console& c) { return console::padDigits(c, 42, 9); }), "000000042");
  EXPECT_EQ(padded([](Console& c) { return console::hexDigits(c, 255, 2); }), "FF");
  EXPECT_EQ(padded([](Console& c) { return console::hexDigits(c, 256, 2); }), "00");
  EXPECT_EQ(padded([](Console& c) { return console::hexDigits(c, -1, 2); }), "FF");
  // -300 + 256 = -44, as 16 bits FFD4.
  EXPECT_EQ(padded([](Console& c) { return console::hexDigits(c, -300, 2); }), "D4");
  EXPECT_EQ(padded([](Console& c) { return console::hexDigits(c, 0xABCDE, 4); }), "BCDE");
  EXPECT_EQ(padded([](Console& c) { return console::hexDigits(c, -1, 4); }), "FFFF");
}

// A decimal count of 0 is refused, while 10 overflows because its power does not fit. Hex accepts
// 1, 2 and 4 digits but not 0 or 3. With one or two digits the hex sum must fit 16 bits: 32767 +
// 256 = 33023 does not. With four it must fit 32 bits.
TEST(PaddedDigits, CountsAndSumsThatCannotBeMet) {
  using console::Console;
  EXPECT_EQ(errorFrom([](Console& c) { console::padDigits(c, 1, 0); }),
            ErrorCode::IllegalFunctionCall);
  EXPECT_EQ(errorFrom([](Console& c) { console::padDigits(c, 1, 10); }), ErrorCode::Overflow);
  EXPECT_EQ(errorFrom([](Console& c) { console::padDigits(c, 2147483647, 2); }),
            ErrorCode::Overflow);
  EXPECT_EQ(errorFrom([](Console& c) { console::hexDigits(c, 1, 3); }),
            ErrorCode::IllegalFunctionCall);
  EXPECT_EQ(errorFrom([](Console& c) { console::hexDigits(c, 0, 0); }),
            ErrorCode::IllegalFunctionCall);
  EXPECT_EQ(errorFrom([](Console& c) { console::hexDigits(c, 32767, 2); }), ErrorCode::Overflow);
  EXPECT_EQ(errorFrom([](Console& c) { console::hexDigits(c, -40000, 1); }), ErrorCode::Overflow);
  EXPECT_EQ(errorFrom([](Console& c) { console::hexDigits(c, 2147483647, 4); }),
            ErrorCode::Overflow);
}

TEST(FloorOf, BothPrecisions) {
  EXPECT_EQ(console::floorOf(-0.5f), -1.0f);
  EXPECT_EQ(console::floorOf(2.999f), 2.0f);
  EXPECT_EQ(console::floorOf(-3.0f), -3.0f);
  EXPECT_EQ(console::floorOf(-0.5), -1.0);
  EXPECT_EQ(console::floorOf(2.999), 2.0);
  EXPECT_EQ(console::floorOf(-3.0), -3.0);
  EXPECT_EQ(console::floorOf(0.25), 0.0);
  EXPECT_EQ(console::floorOf(-1e-300), -1.0);
  // 8388607.5 is the largest float that still has a fraction, and 4503599627370495.5 below is its
  // double counterpart. Every larger value is whole and must come back unchanged, even when it is
  // beyond any 64-bit integer, as 1e20 is.
  EXPECT_EQ(console::floorOf(8388607.5f), 8388607.0f);
  EXPECT_EQ(console::floorOf(-8388607.5f), -8388608.0f);
  EXPECT_EQ(console::floorOf(1e20f), 1e20f);
  EXPECT_EQ(console::floorOf(-4503599627370495.5), -4503599627370496.0);
  EXPECT_EQ(console::floorOf(1e300), 1e300);
  // Zero and negative zero compare equal, so the sign bit has to be looked at. Likewise NaN equals
  // nothing, itself included.
  EXPECT_TRUE(std::signbit(console::floorOf(-0.0)));
  EXPECT_TRUE(std::isnan(console::floorOf(std::numeric_limits<double>::quiet_NaN())));
  EXPECT_EQ(console::floorOf(-std::numeric_limits<float>::infinity()),
            -std::numeric_limits<float>::infinity());
  // floorOf agrees with the library floor over a spread of values.
  for (double x = -1000.0; x <= 1000.0; x += 0.37) {
    EXPECT_EQ(console::floorOf(x), std::floor(x)) << x;
    EXPECT_EQ(console::floorOf(static_cast<float>(x)), std::floor(static_cast<float>(x))) << x;
  }
}

}  // namespace
