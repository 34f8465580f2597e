// Exact decimal digits of integers and binary reals, without library float-to-text.
#pragma once

#include <bit>
#include <cstdint>

#include "console/divide.h"

namespace console {

// A number as sign, significant digits and decimal exponent: its magnitude is the integer
// digits[0..count) times 10^exponent. Zero is the single digit 0 with exponent 0.
struct DigitString {
  static constexpr int maxDigits = 20;
  bool negative = false;
  int count = 1;
  int exponent = 0;
  uint8_t digits[maxDigits] = {};  // 0..9, most significant first

  constexpr bool isZero() const { return count == 1 && digits[0] == 0; }
  // The number of digits before the decimal point (may be zero or negative for values below 1).
  constexpr int integerDigits() const { return count + exponent; }
  // The digit that stands for 10^power (0 outside the string).
  constexpr int digitAt(int power) const {
    int i = exponent + count - 1 - power;
    return (i >= 0 && i < count) ? digits[i] : 0;
  }
};

// A positive finite double's exact binary value rounded half-up (ties away from zero) to 16
// significant digits: value ~= significand * 10^exponent, 10^15 <= significand < 10^16.
struct Decimal16 {
  uint64_t significand;
  int exponent;
};
Decimal16 roundTo16Digits(double magnitude);

// "00", "01", ... "99": the two digits of each number below 100, two characters a number (and
// the text's end).
extern const char digitPairs[201];

// The last two characters of the text of n + 100 (n at most INT32_MAX - 100) at `at`,
// without making it: its last two digits, or for a sum of one digit the sign character and
// that digit. Without branches: a time stamp's parts are as random as the log, and the sum's
// sign and size would be guessed wrong half the time.
inline void lastTwoOfSum(char* at, int32_t n) {
  const int32_t sum = n + 100;
  const uint32_t negative = sum < 0 ? ~0u : 0u;
  const uint32_t magnitude = (static_cast<uint32_t>(sum) ^ negative) - negative;
  const char* pair = digitPairs + 2 * (magnitude % 100);
  const uint32_t oneDigit = magnitude < 10 ? ~0u : 0u;
  const uint32_t sign = ' ' ^ (negative & ('-' ^ ' '));
  at[0] = static_cast<char>(
      (static_cast<uint32_t>(static_cast<unsigned char>(pair[0])) & ~oneDigit) | (sign & oneDigit));
  at[1] = pair[1];
}

// The exact digits of an integer (trailing zeros kept).
DigitString digitsOf(int32_t n);
// A finite double's digits: its exact value rounded half-up to 16 significant digits, trailing
// zeros removed. Zero, negative zero included, is the non-negative zero.
DigitString digitsOf(double x);

// From the bits (a comparison of reals is a call on a machine without a coprocessor).
// Whether x is neither an infinity nor a NaN.
constexpr bool isFinite(double x) {
  return (std::bit_cast<uint64_t>(x) & 0x7ff0000000000000ull) != 0x7ff0000000000000ull;
}
// Whether x is a NaN.
constexpr bool isNan(double x) {
  return (std::bit_cast<uint64_t>(x) & 0x7fffffffffffffffull) > 0x7ff0000000000000ull;
}

// Rounds half-up to `keep` significant digits (keep >= 0). Keeping none gives zero, or one unit
// in the place just above the string when its first digit is 5 or more. The sign stays.
void roundDigits(DigitString& d, int keep);
// What roundDigits makes of a copy of `d`, made digit by digit: a string just written digit by
// digit and then copied whole would wait for its stores.
DigitString roundedTo(const DigitString& d, int keep);
// Removes trailing zero digits (zero stays the single digit 0).
void trimZeros(DigitString& d);

}  // namespace console
