/*
 * Checks the console's text helpers, clock text, number parser and random generator against
 * expected values, library results or required properties. Tests that need a console build a
 * TestPlatform, whose console holds the state the calls work on, such as the time of day or the
 * random seed. Failing calls run through errorOf, which hands back the console error as an
 * optional, so an empty optional means success. The number parser and a few plain helpers take no
 * console and are called directly.
 */
#include "console/text.h"
#include "console/text_to_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <set>
#include <string>

#include "tests/support/error_probe.h"

namespace {

using console::Console;
using console::ErrorCode;
using console::Text;
using testing_support::TestPlatform;

// Two of these joined make 400 bytes, so a view can be longer than the 255 bytes that spaces still
// accepts. The long view cases show that the limit applies to the result and not to the input.
const std::string long200(200, 'a');

TEST(TextHelpers, ResultsAndErrors) {
  // An empty error means the call must succeed and give result. When an error is set, result is
  // not compared.
  struct Case {
    const char* what;
    std::function<Text(Console&)> call;
    std::optional<ErrorCode> error;
    std::string result;
  };
  const auto ifc = ErrorCode::IllegalFunctionCall;
  const auto space = ErrorCode::OutOfStringSpace;
  // Two kinds of failure are kept apart: a bad argument such as a negative count is an illegal
  // function call, while a valid count whose result would pass 255 bytes runs out of string space.
  // So spaces gives one error for -1 and the other for 256. Positions count from 1: start 2 with
  // length 3 takes "bcd" from "abcdef", and a start just past the end gives empty text, not an
  // error.
  const Case cases[] = {
      {"charText 65", [](Console& c) { return console::charText(c, 65); }, {}, "A"},
      {"charText 0", [](Console& c) { return console::charText(c, 0); }, {}, std::string(1, '\0')},
      {"charText 255", [](Console& c) { return console::charText(c, 255); }, {}, "\xff"},
      {"charText 256", [](Console& c) { return console::charText(c, 256); }, ifc, ""},
      {"charText -1", [](Console& c) { return console::charText(c, -1); }, ifc, ""},
      {"left 3", [](Console& c) { return console::leftText(c, "abcdef", 3); }, {}, "abc"},
      {"left 0", [](Console& c) { return console::leftText(c, "abcdef", 0); }, {}, ""},
      {"left past end", [](Console& c) { return console::leftText(c, "abc", 9); }, {}, "abc"},
      {"left -1", [](Console& c) { return console::leftText(c, "abc", -1); }, ifc, ""},
      {"right 2", [](Console& c) { return console::rightText(c, "abcdef", 2); }, {}, "ef"},
      {"right 0", [](Console& c) { return console::rightText(c, "abcdef", 0); }, {}, ""},
      {"right past end", [](Console& c) { return console::rightText(c, "abc", 9); }, {}, "abc"},
      {"right -1", [](Console& c) { return console::rightText(c, "abc", -1); }, ifc, ""},
      {"mid 2,3", [](Console& c) { return console::midText(c, "abcdef", 2, 3); }, {}, "bcd"},
      {"mid runs out", [](Console& c) { return console::midText(c, "abcdef", 5, 9); }, {}, "ef"},
      {"mid at end", [](Console& c) { return console::midText(c, "abcdef", 6, 1); }, {}, "f"},
      {"mid past end", [](Console& c) { return console::midText(c, "abc", 4, 1); }, {}, ""},
      {"mid n 0", [](Console& c) { return console::midText(c, "abc", 1, 0); }, {}, ""},
      {"mid start 0", [](Console& c) { return console::midText(c, "abc", 0, 1); }, ifc, ""},
      {"mid n -1", [](Console& c) { return console::midText(c, "abc", 1, -1); }, ifc, ""},
      {"spaces 3", [](Console& c) { return console::spaces(c, 3); }, {}, "   "},
      {"spaces 0", [](Console& c) { return console::spaces(c, 0); }, {}, ""},
      {"spaces 255", [](Console& c) { return console::spaces(c, 255); }, {}, std::string(255, ' ')},
      {"spaces 256", [](Console& c) { return console::spaces(c, 256); }, space, ""},
      {"spaces -1", [](Console& c) { return console::spaces(c, -1); }, ifc, ""},
      {"left of a long view",
       [](Console& c) { return console::leftText(c, long200 + long200, 300); }, space, ""},
      {"mid of a long view",
       [](Console& c) { return console::midText(c, long200 + long200, 100, 255); },
       {},
       std::string(255, 'a')},
      {"field",
       [](Console& c) {
         // The zero byte in the middle must survive, so the count of 4 decides the length and not
         // a terminator. 200 is the \xc8 of the expected text.
         static const console::Byte bytes[] = {'D', 0, 'X', 200};
         return console::fieldText(c, bytes, 4);
       },
       {},
       std::string("D\0X\xc8", 4)},
      {"field -1",
       [](Console& c) {
         static const console::Byte bytes[] = {'D'};
         return console::fieldText(c, bytes, -1);
       },
       ifc, ""},
  };
  for (const Case& c : cases) {
    // A new platform for each case keeps an error raised by one case from affecting the next.
    TestPlatform tp;
    Text result;
    const auto error = testing_support::errorOf(tp, [&](Console& k) { result = c.call(k); });
    EXPECT_EQ(error, c.error) << c.what;
    if (!c.error) {
      EXPECT_EQ(std::string(result.view()), c.result) << c.what;
    }
  }
}

TEST(TextHelpers, CharCodeAndLength) {
  TestPlatform tp;
  // -1 is no byte value, so a call that never assigned the code could not pass the check below.
  int code = -1;
  EXPECT_FALSE(
      testing_support::errorOf(tp, [&](Console& c) { code = console::charCode(c, "\xf8z"); }));
  // The byte must be read as unsigned: 0xf8 is 248, where a signed char would give -8.
  EXPECT_EQ(code, 248);
  EXPECT_EQ(testing_support::errorOf(tp, [&](Console& c) { console::charCode(c, ""); }),
            ErrorCode::IllegalFunctionCall);
  EXPECT_EQ(console::textLength(""), 0);
  // The explicit length keeps the zero byte inside the view; a plain literal would stop at it and
  // measure 1.
  EXPECT_EQ(console::textLength(std::string_view("a\0b", 3)), 3);
}

TEST(TextHelpers, ReplaceTextOverwritesInPlaceAndKeepsTheLength) {
  // The number of bytes replaced is the smallest of n, the source length and the room from start
  // to the end of dest. For start 5 and n 9 with a source of 4 bytes, the room is 2, so "abcdef"
  // becomes "abcdXY".
  struct Case {
    const char* dest;
    int start, n;
    const char* source;
    std::optional<ErrorCode> error;
    const char* result;
  } cases[] = {
      {"abcdef", 2, 3, "XYZW", {}, "aXYZef"},
      {"abcdef", 2, 9, "XY", {}, "aXYdef"},    // source shorter than n
      {"abcdef", 5, 9, "XYZW", {}, "abcdXY"},  // never past dest's end
      {"abcdef", 6, 1, "XYZ", {}, "abcdeX"},
      {"abcdef", 1, 0, "XYZ", {}, "abcdef"},
      {"abcdef", 0, 1, "X", ErrorCode::IllegalFunctionCall, "abcdef"},
      {"abcdef", 7, 1, "X", ErrorCode::IllegalFunctionCall, "abcdef"},
      {"abcdef", 1, -1, "X", ErrorCode::IllegalFunctionCall, "abcdef"},
      {"", 1, 1, "X", ErrorCode::IllegalFunctionCall, ""},
  };
  for (const Case& c : cases) {
    TestPlatform tp;
    Text dest(c.dest);
    const auto error = testing_support::errorOf(
        tp, [&](Console& k) { console::replaceText(k, dest, c.start, c.n, c.source); });
    EXPECT_EQ(error, c.error) << c.dest << " " << c.start << " " << c.n;
    // Checked after failures too: a rejected call must leave dest as it was.
    EXPECT_EQ(dest, std::string_view(c.result)) << c.dest << " " << c.start << " " << c.n;
  }
}

TEST(TextHelpers, EqualityComparesBytesAndLength) {
  EXPECT_TRUE(console::textEqual("abc", "abc"));
  EXPECT_FALSE(console::textEqual("abc", "abC"));
  EXPECT_FALSE(console::textEqual("abc", "abc "));
  EXPECT_FALSE(console::textEqual(std::string_view("a\0", 2), "a"));
  EXPECT_TRUE(console::textEqual("", ""));
}

TEST(TimeText, RoundsTheHundredthsAndCarries) {
  // Hundredths of a second since midnight. Rounding works on the total: 23:59:59.50 is 8639950,
  // and half a second more reaches 8640000, a full day, which must show as 00:00:00 and not
  // 24:00:00.
  auto at = [](int h, int m, int s, int hundredths) {
    return ((h * 60 + m) * 60 + s) * 100 + hundredths;
  };
  struct Case {
    int32_t time;
    const char* text;
  } cases[] = {
      {at(10, 15, 30, 49), "10:15:30"}, {at(10, 15, 59, 50), "10:16:00"},
      {at(10, 15, 30, 50), "10:15:31"}, {at(9, 59, 59, 99), "10:00:00"},
      {at(0, 0, 0, 0), "00:00:00"},     {at(0, 0, 0, 49), "00:00:00"},
      {at(23, 59, 59, 49), "23:59:59"}, {at(23, 59, 59, 50), "00:00:00"},
      {at(12, 34, 56, 0), "12:34:56"},
  };
  for (const Case& c : cases) {
    TestPlatform tp;
    tp.time = c.time;
    EXPECT_EQ(console::timeOfDayText(tp.con), std::string_view(c.text)) << c.time;
  }
}

TEST(TextToNumber, ReadsDecimalNumbers) {
  // Values are compared exactly, without tolerance. Blanks are skipped even between digits, so "1
  // 2" is 12; D works as an exponent letter like E; text without a leading number gives 0; and an
  // exponent letter without digits is ignored.
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"07", 7},
      {"0", 0},
      {"  42", 42},
      {"-12.5", -12.5},
      {"+3x", 3},
      {".5", 0.5},
      {"5.", 5},
      {"1E3", 1000},
      {"2.5D-1", 0.25},
      {"1e+2", 100},
      {"1 2", 12},
      {"\t-1 . 5", -1.5},
      {"", 0},
      {"abc", 0},
      {"-", 0},
      {".", 0},
      {"E5", 0},
      {"12E", 12},
      {"0.1", 0.1},
      {"3.14159", 3.14159},
      {"0001.2500", 1.25},
      {"123456789012345678901234567890", 123456789012345678901234567890.0},
      {"1.7976931348623157e308", std::numeric_limits<double>::max()},
      {"4.9406564584124654e-324", std::numeric_limits<double>::denorm_min()},
      {"2.2250738585072014E-308", std::numeric_limits<double>::min()},
      {"1e-400", 0},
      {"0.000000000000000000000000000001", 1e-30},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(console::textToNumber(c.text), c.value) << c.text;
  }
  EXPECT_TRUE(std::isinf(console::textToNumber("1e400")));
  EXPECT_FALSE(std::signbit(console::textToNumber("-0")));
}

TEST(TextToNumber, AgreesWithTheLibraryOnRoundTripTexts) {
  std::mt19937_64 random(2024);
  int mismatches = 0;
  for (int i = 0; i < 200000; ++i) {
    double x;
    // Random bit patterns can be infinities or NaN. These are drawn again, since they have no
    // decimal digits to parse and a NaN would count as a mismatch even against itself.
    do {
      x = std::bit_cast<double>(random());
    } while (!std::isfinite(x));
    char text[40];
    // 17 significant digits identify a double uniquely, while 6 digits give short texts that
    // mostly fall between doubles. The longest text takes 24 characters, so the buffer has room.
    std::snprintf(text, sizeof text, i % 2 == 0 ? "%.17g" : "%.6g", x);
    if (console::textToNumber(text) != std::strtod(text, nullptr)) {
      if (++mismatches <= 5) ADD_FAILURE() << text;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(TextToNumber, RoundsHalfwayAndLongTextsCorrectly) {
  // 9007199254740993 is 2^53 + 1, halfway between two doubles, and the tie goes to the even
  // 9007199254740992. The final 1 after 300 zeros lifts the value above the tie, so the result
  // must be 9007199254740994; a parser that drops late digits would miss it.
  const std::string many = "9007199254740993." + std::string(300, '0') + "1";
  // Several texts come in pairs around a rounding limit. 2.4703282292062327e-324 lies just under
  // half the smallest denormal and gives 0, and the next text lies just over and gives the
  // denormal. Likewise 1.7976931348623158e308 still rounds to the largest double, while the one
  // ending in 9 overflows to infinity.
  const std::string hard[] = {
      "9007199254740993",
      "9007199254740995",
      "9007199254740993.00000000000000000000000000001",
      many,
      "2.4703282292062327e-324",
      "2.4703282292062328e-324",
      "1.7976931348623158e308",
      "1.7976931348623159e308",
      "2.2250738585072011e-308",
      "0.500000000000000166533453693773481063544750213623046875",
      "7.038531e-26",
      "123456789012345678e-300",
      "4.35679794975273e+283",
      std::string(250, '9'),
  };
  for (const std::string& text : hard) {
    EXPECT_EQ(console::textToNumber(text), std::strtod(text.c_str(), nullptr)) << text;
  }
}

TEST(Random, FractionsAreExactSinglesInTheUnitIntervalAndCoverBytes) {
  TestPlatform tp;
  console::seedRandom(tp.con, 42);
  std::set<int> bytes;
  // Lies outside the range of the fractions, so the first draw cannot count as a repeat.
  float previous = -1;
  int repeats = 0;
  for (int i = 0; i < 20000; ++i) {
    const float f = console::randomFraction(tp.con);
    ASSERT_GE(f, 0.0f);
    ASSERT_LT(f, 1.0f);
    // 16777216 is 2^24. Scaling by a power of two is exact here, so a whole product proves that
    // the fraction itself is a multiple of 2^-24.
    const float scaled = f * 16777216.0f;
    ASSERT_EQ(scaled, std::floor(scaled));  // 24 bits, no rounding
    // Sorts the fraction into one of 256 equal bins, 0 to 255; 0.5 goes to bin 128. All the bins
    // must be hit by the end.
    bytes.insert(static_cast<int>(f * 256));
    if (f == previous) ++repeats;
    previous = f;
  }
  EXPECT_EQ(bytes.size(), 256u);
  EXPECT_EQ(repeats, 0);
}

TEST(Random, SeedsRestartTheSequence) {
  TestPlatform a, b;
  // Reseeds before drawing, so a platform can be reused whatever was drawn from it earlier. The
  // braces fix the order of the three draws from left to right.
  auto first = [](TestPlatform& tp, double seed) {
    console::seedRandom(tp.con, seed);
    return std::vector<float>{console::randomFraction(tp.con), console::randomFraction(tp.con),
                              console::randomFraction(tp.con)};
  };
  EXPECT_EQ(first(a, 30), first(b, 30));
  EXPECT_NE(first(a, 30), first(b, 31));
  EXPECT_EQ(first(a, 0), first(b, -0.0));
  // The set drops duplicates, so two seeds with the same first three fractions would leave fewer
  // than 60 entries.
  std::set<std::vector<float>> starts;
  for (int seconds = 0; seconds < 60; ++seconds)
    starts.insert(first(a, seconds));
  EXPECT_EQ(starts.size(), 60u);
}

}  // namespace
