// The exact binary-to-decimal conversion checked against the library's exact conversion.
// FORMAT_CONVERSION_COUNT sets the number of random doubles (and as many singles); the default is
// 10 million, or 200 000 in sanitizer builds.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "console/digits.h"

namespace {

using console::Decimal16;
using console::roundTo16Digits;

long conversionCount() {
  if (const char* env = std::getenv("FORMAT_CONVERSION_COUNT")) return std::atol(env);
#if defined(__SANITIZE_ADDRESS__)
  return 200000;
#else
  return 10000000;
#endif
}

uint64_t powerOfTen(int n) {
  uint64_t v = 1;
  while (n-- > 0)
    v *= 10;
  return v;
}

// Reads the first `count` significant digits and the decimal exponent of a scientific text.
void readScientific(const char* text, int count, uint64_t& digits, int& exponent) {
  digits = 0;
  int taken = 0;
  const char* p = text;
  for (; *p && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9' && taken < count) {
      digits = digits * 10 + static_cast<uint64_t>(*p - '0');
      ++taken;
    }
  }
  exponent = std::atoi(p + 1);
}

// The exact value of x > 0 rounded half-up to 16 digits, judged from the library's conversions:
// its correctly rounded 17 digits settle every case but a 17th digit 5, where the exact
// expansion (at most 767 significant digits) decides.
Decimal16 expected16(double x) {
  char text[900];
  auto end = std::to_chars(text, text + sizeof text - 1, x, std::chars_format::scientific, 16).ptr;
  *end = 0;
  uint64_t r17;
  int e;
  readScientific(text, 17, r17, e);
  uint64_t r16 = r17 / 10;
  int last = static_cast<int>(r17 % 10);
  if (last == 5) {
    end = std::to_chars(text, text + sizeof text - 1, x, std::chars_format::scientific, 800).ptr;
    *end = 0;
    uint64_t t17;
    readScientific(text, 17, t17, e);
    r16 = t17 / 10 + (t17 % 10 >= 5 ? 1 : 0);
  } else if (last > 5) {
    ++r16;
  }
  int exponent = e - 15;
  if (r16 == powerOfTen(16)) {
    r16 = powerOfTen(15);
    ++exponent;
  }
  return {r16, exponent};
}

struct Mismatches {
  std::mutex lock;
  long count = 0;
  std::vector<std::string> first;

  void check(double x, const char* kind) {
    Decimal16 got = roundTo16Digits(x);
    Decimal16 want = expected16(x);
    if (got.significand == want.significand && got.exponent == want.exponent) return;
    std::lock_guard<std::mutex> guard(lock);
    ++count;
    if (first.size() < 10) {
      char text[64];
      char* end = std::to_chars(text, text + sizeof text, x, std::chars_format::scientific, 20).ptr;
      first.push_back(std::string(kind) + " " + std::string(text, end) + ": got " +
                      std::to_string(got.significand) + "e" + std::to_string(got.exponent) +
                      ", want " + std::to_string(want.significand) + "e" +
                      std::to_string(want.exponent));
    }
  }

  void report() {
    EXPECT_EQ(count, 0);
    for (const std::string& s : first)
      ADD_FAILURE() << s;
  }
};

// Runs `body(index, rng)` for indices [0, total) on up to 16 cores. The indices fall in 16
// fixed streams (index i in stream i % 16, each with a generator seeded by its number), and a
// core runs whole streams, so every index gets the same values whatever the number of cores.
template <typename Body>
void inParallel(long total, Body body) {
  constexpr unsigned streams = 16;
  unsigned threads = std::max(1u, std::min(streams, std::thread::hardware_concurrency()));
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) {
    pool.emplace_back([=] {
      for (unsigned stream = t; stream < streams; stream += threads) {
        std::mt19937_64 rng(0x5eed0000u + stream);
        for (long i = stream; i < total; i += streams)
          body(i, rng);
      }
    });
  }
  for (std::thread& th : pool)
    th.join();
}

TEST(Conversion, RandomDoublesOverTheWholeRange) {
  Mismatches m;
  inParallel(conversionCount(), [&](long, std::mt19937_64& rng) {
    double x = std::bit_cast<double>(rng() & 0x7fffffffffffffffull);
    if (std::isfinite(x) && x != 0) m.check(x, "double");
  });
  m.report();
}

TEST(Conversion, RandomSinglesOverTheWholeRange) {
  Mismatches m;
  inParallel(conversionCount(), [&](long, std::mt19937_64& rng) {
    float f = std::bit_cast<float>(static_cast<uint32_t>(rng()) & 0x7fffffffu);
    if (std::isfinite(f) && f != 0) m.check(static_cast<double>(f), "single");
  });
  m.report();
}

// Doubles next to the midpoints between 16-digit decimals: a random 16-digit number with a
// 17th digit 5, and the doubles around it.
TEST(Conversion, NearSixteenDigitRoundingBoundaries) {
  Mismatches m;
  inParallel(conversionCount() / 10, [&](long, std::mt19937_64& rng) {
    uint64_t digits = powerOfTen(15) + rng() % (9 * powerOfTen(15));
    int exponent = static_cast<int>(rng() % 632) - 324;
    std::string text = std::to_string(digits) + "5e" + std::to_string(exponent);
    double x = 0;
    std::from_chars(text.data(), text.data() + text.size(), x);
    if (!std::isfinite(x) || x == 0) return;
    double down = x, up = x;
    m.check(x, "boundary");
    for (int i = 0; i < 2; ++i) {
      down = std::nextafter(down, 0.0);
      up = std::nextafter(up, INFINITY);
      if (down > 0) m.check(down, "boundary-");
      if (std::isfinite(up)) m.check(up, "boundary+");
    }
  });
  m.report();
}

// Exact ties in the 17th digit: c * 2^-t whose exact value c * 5^t has exactly 17 digits.
// They round up (half away from zero).
TEST(Conversion, ExactTiesRoundUp) {
  EXPECT_EQ(roundTo16Digits(std::ldexp(1.0, -24)).significand, 5960464477539063u);  // ...0625
  EXPECT_EQ(roundTo16Digits(std::ldexp(1.0, -24)).exponent, -23);
  Mismatches m;
  std::mt19937_64 rng(7);
  long ties = 0;
  for (int t = 1; t <= 24; ++t) {
    uint64_t five = 1;
    for (int i = 0; i < t; ++i)
      five *= 5;
    uint64_t low = (powerOfTen(16) + five - 1) / five;
    uint64_t high = std::min((powerOfTen(17) - 1) / five, (uint64_t{1} << 53) - 1);
    if (low > high) continue;
    for (int i = 0; i < 2000; ++i) {
      uint64_t c = low + rng() % (high - low + 1);
      if (c % 2 == 0) c = c < high ? c + 1 : c - 1;
      if (c < low || c > high) continue;
      double x = std::ldexp(static_cast<double>(c), -t);
      Decimal16 got = roundTo16Digits(x);
      uint64_t exact = c * five;  // 17 digits ending in 5
      EXPECT_EQ(got.significand, exact / 10 + 1) << c << " * 2^-" << t;
      m.check(x, "tie");
      ++ties;
    }
  }
  EXPECT_GT(ties, 10000);
  m.report();
}

// Every binary exponent, with its neighbours, and the doubles next to every power of ten.
TEST(Conversion, PowersOfTwoAndTen) {
  Mismatches m;
  for (int e = -1074; e <= 1023; ++e) {
    double x = std::ldexp(1.0, e);
    m.check(x, "2^e");
    m.check(std::nextafter(x, INFINITY), "2^e+");
    if (e > -1074) m.check(std::nextafter(x, 0.0), "2^e-");
  }
  for (int e = -323; e <= 308; ++e) {
    std::string text = "1e" + std::to_string(e);
    double x = 0;
    std::from_chars(text.data(), text.data() + text.size(), x);
    double up = x, down = x;
    m.check(x, "10^e");
    for (int i = 0; i < 3; ++i) {
      up = std::nextafter(up, INFINITY);
      down = std::nextafter(down, 0.0);
      if (std::isfinite(up)) m.check(up, "10^e+");
      if (down > 0) m.check(down, "10^e-");
    }
  }
  for (double x : {DBL_MAX, DBL_MIN, DBL_TRUE_MIN, std::nextafter(DBL_MIN, 0.0), 9007199254740992.0,
                   9007199254740993.0, 18446744073709551616.0, 9999999999999999.0,
                   99999999999999999.0, 0.1, 0.2, 0.3, 2.675, 1234567890.12}) {
    m.check(x, "edge");
  }
  m.report();
}

// roundedTo is roundDigits on a copy: every keep from none to past the last digit, on strings
// with carries through nines, halves, zeros and integers.
TEST(Conversion, RoundedToIsRoundDigitsOnACopy) {
  std::mt19937_64 random(16);
  std::vector<console::DigitString> strings;
  for (double x : {0.0, -0.0, 9.999, 0.0049999, 0.005, 0.995, 999999.5, 12.5, 1e22, 2.675}) {
    strings.push_back(console::digitsOf(x));
  }
  for (int32_t n : {0, 5, -5, 95, 99999, -1000, 2147483647, -2147483647 - 1}) {
    strings.push_back(console::digitsOf(n));
  }
  for (int i = 0; i < 20000; ++i) {
    const double x = std::bit_cast<double>(random() >> (random() % 12));
    if (console::isFinite(x)) strings.push_back(console::digitsOf(x));
  }
  int checked = 0;
  for (const console::DigitString& d : strings) {
    for (int keep = 0; keep <= d.count + 1; ++keep) {
      console::DigitString expected = d;
      console::roundDigits(expected, keep);
      const console::DigitString got = console::roundedTo(d, keep);
      ASSERT_EQ(got.negative, expected.negative);
      ASSERT_EQ(got.count, expected.count) << keep;
      ASSERT_EQ(got.exponent, expected.exponent) << keep;
      for (int k = 0; k < got.count; ++k)
        ASSERT_EQ(got.digits[k], expected.digits[k]) << keep << " " << k;
      ++checked;
    }
  }
  EXPECT_GT(checked, 100000);
}

}  // namespace
