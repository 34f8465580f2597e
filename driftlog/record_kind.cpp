#include "driftlog/record_kind.h"

#include <bit>

#include "console/divide.h"
#include "console/format.h"

namespace driftlog {

using console::Value;

float hundredthsToSeconds(int64_t hundredths) {
  if (hundredths == 0) return 0.0f;
  // In integers: a comparison or conversion of reals is a call on a machine without a
  // coprocessor. The quotient is taken to 26 significant bits (the single's 24 and two more),
  // anything below them kept as `sticky`: magnitude / 100 = (q + less than 1) x 2^scale.
  const bool negative = hundredths < 0;
  uint64_t magnitude =
      negative ? 0 - static_cast<uint64_t>(hundredths) : static_cast<uint64_t>(hundredths);
  uint32_t remainder;
  uint64_t q = console::divideBy(magnitude, 100, remainder);
  bool sticky;
  int scale;
  if (q >> 25 == 0) {
    // Scaled up first, to 33 bits, so that the quotient has 26 or 27.
    const int up = 33 - static_cast<int>(std::bit_width(magnitude));
    magnitude <<= up;
    uint32_t below;
    q = console::divideBy(magnitude, 100, below);
    sticky = below != 0;
    scale = -up;
  } else {
    const int drop = static_cast<int>(std::bit_width(q)) - 26;
    sticky = remainder != 0 || (q & ((uint64_t{1} << drop) - 1)) != 0;
    q >>= drop;
    scale = drop;
  }
  if (q >> 26 != 0) {
    sticky = sticky || (q & 1) != 0;
    q >>= 1;
    ++scale;
  }
  // To nearest, a tie to the even significand.
  auto significand = static_cast<uint32_t>(q >> 2);
  const auto rest = static_cast<uint32_t>(q & 3);
  if (rest == 3 || (rest == 2 && (sticky || (significand & 1) != 0))) ++significand;
  if (significand >> 24 != 0) {
    significand >>= 1;
    ++scale;
  }
  // The leading bit stands for 2^(scale + 25).
  const uint32_t bits = (negative ? 0x80000000u : 0u) |
                        (static_cast<uint32_t>(scale + 25 + 127) << 23) | (significand & 0x7FFFFFu);
  return std::bit_cast<float>(bits);
}

ClockWas clockWas(const LogRecord& r) {
  // Taken apart in single precision, as the writer's own arithmetic does.
  float x = static_cast<float>(r.longValue);
  const float hh = console::floorOf(x / 360000.0f);
  x = x - hh * 360000.0f;
  const float mm = console::floorOf(x / 6000.0f);
  x = x - mm * 6000.0f;
  const float ss = console::floorOf(x / 100.0f);
  x = x - ss * 100.0f;
  return {hh, mm, ss, x};
}

namespace {

// x / d rounded toward minus infinity, for d > 0: in 32 bits, where the calendar's 64-bit one
// would be a call to the compiler's 64-bit division on the 386 in every entry's "Was" time.
int32_t floorDivide(int32_t x, int32_t d) {
  const int32_t q = x / d;
  return (x % d != 0 && x < 0) ? q - 1 : q;
}

// The record's time of day in hundredths, from its parts.
int64_t timeOfDay(const LogRecord& r) {
  return int64_t{r.hour} * 360000 + int64_t{r.minute} * 6000 + int64_t{r.second} * 100 +
         int64_t{r.hundredths};
}

}  // namespace

ClockParts clockWasParts(const LogRecord& r) {
  const int32_t x = r.longValue;
  if (x < -clockWasExactLimit || x > clockWasExactLimit) {
    const ClockWas was = clockWas(r);
    return {static_cast<int32_t>(was.hh), static_cast<int32_t>(was.mm),
            static_cast<int32_t>(was.ss), static_cast<int32_t>(was.cc)};
  }
  // Every step of the single-precision one is exact here.
  const int32_t hh = floorDivide(x, 360000);
  const int32_t afterHours = x - hh * 360000;
  const int32_t mm = floorDivide(afterHours, 6000);
  const int32_t afterMinutes = afterHours - mm * 6000;
  const int32_t ss = floorDivide(afterMinutes, 100);
  return {hh, mm, ss, afterMinutes - ss * 100};
}

bool timeSetErrorHundredths(const LogRecord& r, int32_t& hundredths) {
  const int64_t d = int64_t{r.longValue} - timeOfDay(r);
  if (d < -timeSetErrorExactLimit || d > timeSetErrorExactLimit) return false;
  auto e = static_cast<int32_t>(d);
  // More than 16 hours apart: the set crossed midnight.
  if (e > 5760000) {
    e -= 8640000;
  } else if (e < -5760000) {
    e += 8640000;
  }
  hundredths = e;
  return true;
}

console::Value timeSetErrorValue(const LogRecord& r) {
  int32_t hundredths;
  if (timeSetErrorHundredths(r, hundredths)) return Value::singleHundredths(hundredths);
  return Value::singleValue(timeSetError(r));
}

float timeSetError(const LogRecord& r) {
  float error = hundredthsToSeconds(int64_t{r.longValue} - timeOfDay(r));
  // More than 16 hours apart: the set crossed midnight.
  if (error > 57600.0f || error < -57600.0f) {
    error = error > 0 ? error - 86400.0f : error + 86400.0f;
  }
  return error;
}

}  // namespace driftlog
