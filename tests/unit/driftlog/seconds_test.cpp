// The seconds of a clock error: the single nearest to hundredths / 100, ties to even, against
// an exact search of the neighbours in 128-bit integers, over a grid of clock values and time
// stamps and over integers of every size.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "driftlog/entry.h"

namespace {

// |h - 100 c| scaled by 2^30, exactly (c is h / 100 within a few units: |c| >= 2^-7).
unsigned __int128 distance(int64_t h, float c) {
  int e;
  const float fraction = std::frexp(c, &e);  // c = fraction x 2^e
  const auto m = static_cast<__int128>(std::ldexp(fraction, 24));
  const int shift = e - 24 + 30;  // c x 2^30 = m x 2^shift, shift >= 0 here
  const __int128 scaledH = static_cast<__int128>(h) << 30;
  const __int128 d = scaledH - 100 * (m << shift);
  return static_cast<unsigned __int128>(d < 0 ? -d : d);
}

float nearest(int64_t h) {
  if (h == 0) return 0.0f;
  const float estimate = static_cast<float>(static_cast<long double>(h) / 100);
  float best = estimate;
  for (float c :
       {std::nextafter(estimate, -INFINITY), estimate, std::nextafter(estimate, INFINITY)}) {
    const auto dc = distance(h, c), db = distance(h, best);
    const bool even = (std::bit_cast<uint32_t>(c) & 1) == 0;
    if (dc < db || (dc == db && even)) best = c;
  }
  return best;
}

TEST(HundredthsToSeconds, TheNearestSingleOverAGridAndEverySize) {
  int wrong = 0;
  // Clock values (the record's hundredths since midnight, 32 bits) less time stamps of a day.
  for (int64_t clock = -2200000000LL; clock <= 2200000000LL; clock += 4999963) {
    for (int64_t stamp = 0; stamp < 8640000; stamp += 7919)
      wrong += driftlog::hundredthsToSeconds(clock - stamp) != nearest(clock - stamp);
  }
  // Every value near zero, where the quotient is far below 1, and the ties (x.5 hundredths).
  for (int64_t h = -200000; h <= 200000; ++h)
    wrong += driftlog::hundredthsToSeconds(h) != nearest(h);
  std::mt19937_64 random(14);
  for (int i = 0; i < 1000000; ++i) {
    const auto h = static_cast<int64_t>(random()) >> (random() % 64);
    wrong += driftlog::hundredthsToSeconds(h) != nearest(h);
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(driftlog::hundredthsToSeconds(150), 1.5f);
  EXPECT_EQ(driftlog::hundredthsToSeconds(-1), -0.01f);
  EXPECT_EQ(driftlog::hundredthsToSeconds(INT64_MIN), -9.22337204e16f);
}

}  // namespace
