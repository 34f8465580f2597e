// The entries' exact integer paths against the single- and double-precision numbers that they
// stand for: the same characters in every field that shows them, for every input of each range.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "console/field_writer.h"
#include "console/kept_templates.h"
#include "driftlog/entry.h"

namespace {

using console::Value;
using console::templates::NumericField;

// The numeric field that `templ` holds (the first, or the only one).
NumericField fieldOf(std::string_view templ, int k = 0) {
  const console::templates::TemplateParts parts = console::templates::takeApart(templ);
  EXPECT_TRUE(parts.fits && parts.fields > k && parts.field[k].numeric) << templ;
  return parts.field[k].number;
}

std::string_view text(char* buffer, const NumericField& f, const Value& v) {
  return std::string_view(buffer,
                          static_cast<size_t>(console::templates::numberText(buffer, f, v)));
}

// Counts the inputs of [first, last] whose exact value shows otherwise than its real in any
// of `fields`, and reports the first few.
template <typename Exact, typename Real>
int64_t differences(int64_t first, int64_t last, std::initializer_list<NumericField> fields,
                    Exact exact, Real real) {
  int64_t wrong = 0;
  char a[console::templates::numberTextLongest], b[console::templates::numberTextLongest];
  for (int64_t n = first; n <= last; ++n) {
    const Value x = exact(n), r = real(n);
    for (const NumericField& f : fields) {
      if (text(a, f, x) != text(b, f, r)) {
        if (++wrong <= 5) ADD_FAILURE() << n << ": " << text(a, f, x) << " vs " << text(b, f, r);
      }
    }
  }
  return wrong;
}

// Every field of two decimals that shows an entry's hundredths: the corrections' and the
// error's "+#####.##", the adjustments' "+###.##" and "+##.##", the versions' "##.##", the
// inactivity's "###.##", and the CSV's wide field.
const NumericField wide = fieldOf("+#####.##");
const NumericField adjust = fieldOf("Cool adjust=  +###.##");
const NumericField normalize = fieldOf(" Routine normalizing CMOS adjust= +##.##");
const NumericField version = fieldOf(" Started Driftfix v##.##;           ");
const NumericField hours = fieldOf("Driftfix was inactive for ###.## hour");
const NumericField csv = fieldOf("####################.##");

TEST(ExactNumbers, EverySixteenBitHundredthsAsItsSingle) {
  EXPECT_EQ(differences(
                INT16_MIN, INT16_MAX, {wide, version, csv},
                [](int64_t n) { return driftlog::correctionValue(static_cast<int16_t>(n)); },
                [](int64_t n) {
                  return Value::singleValue(driftlog::quotient100(static_cast<int16_t>(n)));
                }),
            0);
}

TEST(ExactNumbers, EveryInactivityAsItsSingle) {
  EXPECT_EQ(differences(
                INT16_MIN, INT16_MAX, {hours, csv},
                [](int64_t c) { return driftlog::inactivityValue(static_cast<int16_t>(c)); },
                [](int64_t c) {
                  return Value::singleValue(driftlog::inactivityHours(static_cast<int16_t>(c)));
                }),
            0);
}

// longValue / 100 in double precision. The double q nearest n / 100 lies within half its unit
// in the last place, at most 2^-29 for every 32-bit n (|q| < 2^25), and its 16 digits lie
// within 5 x 10^-9 of q (digitsOf against std::to_chars elsewhere): far inside the half hundredth
// that could change two decimals, whatever n. Shown here over every n within two million of zero
// (up to 20,000.00, where the logs' values lie), the extremes, around every power of ten and of
// two, and a million more at random; every one of the 2^32 would take minutes.
TEST(ExactNumbers, ThirtyTwoBitHundredthsAsTheirDouble) {
  const auto exact = [](int64_t n) { return driftlog::amountValue(static_cast<int32_t>(n)); };
  const auto real = [](int64_t n) {
    return Value::doubleValue(driftlog::quotient100(static_cast<int32_t>(n)));
  };
  const std::initializer_list<NumericField> fields = {wide, adjust, normalize, csv};
  int64_t wrong = differences(-2000000, 2000000, {wide}, exact, real);
  wrong += differences(-100000, 100000, fields, exact, real);
  wrong += differences(INT32_MIN, INT32_MIN + 100000, fields, exact, real);
  wrong += differences(INT32_MAX - 100000, INT32_MAX, fields, exact, real);
  for (int64_t p = 1000; p <= INT32_MAX; p *= 10) {
    wrong += differences(p - 2000, std::min<int64_t>(p + 2000, INT32_MAX), fields, exact, real);
    wrong += differences(-p - 2000, -p + 2000, fields, exact, real);
  }
  for (int b = 20; b < 31; ++b) {
    const int64_t p = int64_t{1} << b;
    wrong += differences(p - 2000, p + 2000, fields, exact, real);
    wrong += differences(-p - 2000, -p + 2000, fields, exact, real);
  }
  std::mt19937 random(23);
  for (int i = 0; i < 1000000; ++i) {
    const auto n = static_cast<int32_t>(random());
    wrong += differences(n, n, fields, exact, real);
  }
  EXPECT_EQ(wrong, 0);
}

// The time-set error for every difference of up to a day between the clock and the time stamp,
// both sides of the midnight rule included, and for a few time stamps of the day.
TEST(ExactNumbers, EveryTimeSetErrorWithinADayAsItsSingle) {
  driftlog::LogRecord r;
  int32_t h;
  const auto exact = [&](int64_t d) {
    r.longValue =
        static_cast<int32_t>(d + r.hour * 360000 + r.minute * 6000 + r.second * 100 + r.hundredths);
    EXPECT_TRUE(driftlog::timeSetErrorHundredths(r, h));
    return driftlog::timeSetErrorValue(r);
  };
  const auto real = [&](int64_t) { return Value::singleValue(driftlog::timeSetError(r)); };
  const int64_t limit = driftlog::timeSetErrorExactLimit;
  EXPECT_EQ(differences(-limit, limit, {wide}, exact, real), 0);
  // The error depends on the difference alone: a time stamp late in the day, and the CSV's
  // field, around the midnight rule's edges.
  r.hour = 23;
  r.minute = 59;
  r.second = 59;
  r.hundredths = 99;
  for (const int64_t edge : {-limit, int64_t{-5760000}, int64_t{0}, int64_t{5760000}, limit}) {
    EXPECT_EQ(differences(std::max(edge - 5000, -limit), std::min(edge + 5000, limit), {wide, csv},
                          exact, real),
              0);
  }
  // Beyond a day apart only the real number counts.
  r.hour = r.minute = r.second = r.hundredths = 0;
  r.longValue = static_cast<int32_t>(limit + 1);
  EXPECT_FALSE(driftlog::timeSetErrorHundredths(r, h));
  r.longValue = INT32_MIN;
  EXPECT_FALSE(driftlog::timeSetErrorHundredths(r, h));
}

TEST(ExactNumbers, EveryClockWasWithinTwoToTheTwentyFour) {
  driftlog::LogRecord r;
  int64_t wrong = 0;
  for (int64_t x = -driftlog::clockWasExactLimit; x <= driftlog::clockWasExactLimit; ++x) {
    r.longValue = static_cast<int32_t>(x);
    const driftlog::ClockWas f = driftlog::clockWas(r);
    const driftlog::ClockParts p = driftlog::clockWasParts(r);
    const bool same = p.hh == static_cast<int32_t>(f.hh) && p.mm == static_cast<int32_t>(f.mm) &&
                      p.ss == static_cast<int32_t>(f.ss) && p.cc == static_cast<int32_t>(f.cc);
    if (!same && ++wrong <= 5) ADD_FAILURE() << x;
  }
  EXPECT_EQ(wrong, 0);
  r.longValue = 5060000;
  const driftlog::ClockParts p = driftlog::clockWasParts(r);
  EXPECT_EQ(p.hh * 1000000 + p.mm * 10000 + p.ss * 100 + p.cc, 14032000);
}

// The integer writer against the digit-string one: an integer shows as the double of the same
// value (but for the exponent form's letter), and n hundredths as the double n / 100, in fields
// of every shape.
TEST(ExactNumbers, IntegerWriterAsTheDigitStrings) {
  std::vector<NumericField> fields;
  for (const char* t : {"#", "###", "+###", "###-", "###+", "#####.##", "+#.##", ".##", "##.###",
                        "+####.####-", "#.", "+.#", "#,###.##", "**###.##", "$$##.##", "##.##^^^^"})
    fields.push_back(fieldOf(t));
  std::mt19937 random(5);
  int64_t wrong = 0;
  char a[console::templates::numberTextLongest], b[console::templates::numberTextLongest];
  const auto check = [&](int32_t n, const NumericField& f, const Value& x, const Value& r) {
    const std::string_view exact = text(a, f, x);
    std::string real(text(b, f, r));
    if (x.kind == Value::Kind::Int32 && real.find('D') != std::string::npos) {
      real[real.find('D')] = 'E';
    }
    if (exact != real && ++wrong <= 5) ADD_FAILURE() << n << ": " << exact << " vs " << real;
  };
  for (int i = -100000; i < 300000; ++i) {
    const int32_t n = i < 100000 ? i : static_cast<int32_t>(random()) >> (random() % 32);
    for (const NumericField& f : fields) {
      check(n, f, Value::int32(n), Value::doubleValue(n));
      // (The exponent form rounds to fewer digits, where an exact tie and the double's binary
      // value can part: the exact values are not meant for it.)
      if (f.decimals >= 2 && f.exponentDigits == 0) {
        check(n, f, Value::doubleHundredths(n), Value::doubleValue(n / 100.0));
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(text(a, fieldOf("###"), Value::int16(0)), "  0");
  EXPECT_EQ(text(a, fieldOf("+#.##"), Value::singleHundredths(-25)), "-0.25");
  EXPECT_EQ(text(a, fieldOf("##.#"), Value::singleHundredths(35)), " 0.4");
  EXPECT_EQ(text(a, fieldOf("+#####.##"), Value::doubleHundredths(INT32_MIN)), "%-21474836.48");
}

}  // namespace
