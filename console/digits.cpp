#include "console/digits.h"

#include <array>
#include <bit>

#include "console/big_integer.h"

namespace console {

namespace {

constexpr uint64_t powersOfTen[20] = {1ull,
                                      10ull,
                                      100ull,
                                      1000ull,
                                      10000ull,
                                      100000ull,
                                      1000000ull,
                                      10000000ull,
                                      100000000ull,
                                      1000000000ull,
                                      10000000000ull,
                                      100000000000ull,
                                      1000000000000ull,
                                      10000000000000ull,
                                      100000000000000ull,
                                      1000000000000000ull,
                                      10000000000000000ull,
                                      100000000000000000ull,
                                      1000000000000000000ull,
                                      10000000000000000000ull};

// m * 5^p / 2^shift rounded down, for 5^p < 2^64 (p <= 27) and a result below 2^64.
uint64_t multiplyShift(uint64_t m, uint64_t fivePower, int shift) {
#if defined(__SIZEOF_INT128__)
  unsigned __int128 product = static_cast<unsigned __int128>(m) * fivePower;
  return static_cast<uint64_t>(product >> shift);
#else
  uint64_t aLow = m & 0xffffffffu, aHigh = m >> 32;
  uint64_t bLow = fivePower & 0xffffffffu, bHigh = fivePower >> 32;
  uint64_t ll = aLow * bLow, lh = aLow * bHigh, hl = aHigh * bLow, hh = aHigh * bHigh;
  uint64_t middle = (ll >> 32) + (lh & 0xffffffffu) + (hl & 0xffffffffu);
  uint64_t low = (ll & 0xffffffffu) | (middle << 32);
  uint64_t high = hh + (lh >> 32) + (hl >> 32) + (middle >> 32);
  if (shift == 0) return low;
  if (shift >= 64) return high >> (shift - 64);
  return (low >> shift) | (high << (64 - shift));
#endif
}

// 5^0 .. 5^27, every power of five below 2^64.
constexpr auto fivePowers64 = [] {
  std::array<uint64_t, 28> powers{};
  uint64_t v = 1;
  for (uint64_t& p : powers) {
    p = v;
    v *= 5;
  }
  return powers;
}();

}  // namespace

const char digitPairs[201] =
    "0001020304050607080910111213141516171819"
    "2021222324252627282930313233343536373839"
    "4041424344454647484950515253545556575859"
    "6061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

Decimal16 roundTo16Digits(double magnitude) {
  uint64_t bits = std::bit_cast<uint64_t>(magnitude) & 0x7fffffffffffffffull;
  int biased = static_cast<int>(bits >> 52);
  uint64_t m = bits & 0xfffffffffffffull;
  int e2;
  if (biased == 0) {
    e2 = -1074;
  } else {
    m |= 1ull << 52;
    e2 = biased - 1075;
  }
  // magnitude = m * 2^e2; k is floor(log10(magnitude)) or one less.
  int binaryExponent = static_cast<int>(std::bit_width(m)) - 1 + e2;
  int k = (binaryExponent * 78913) >> 18;

  // q = floor(magnitude * 10^(16 - k)), exactly; 10^16 <= q < 10^18.
  uint64_t q;
  if (e2 >= 0) {
    int j = k - 16;
    if (e2 <= 11) {
      uint64_t v = m << e2;
      uint32_t dropped;
      // j is at most 3 here (v < 2^64 < 10^20), so the divisor fits 32 bits.
      q = j < 0 ? v * powersOfTen[-j] : divideBy(v, static_cast<uint32_t>(powersOfTen[j]), dropped);
    } else {
      // m * 2^e2 / 10^j = (m * 2^(e2 - j)) / 5^j, with e2 > j.
      BigInteger n(m);
      n.shiftLeft(e2 - j);
      n.divideByPowerOfFive(j);
      q = n.shiftedRight(0);
    }
  } else {
    // m * 10^p / 2^s = m * 5^p / 2^(s - p), with s = -e2 > p >= 1.
    int p = 16 - k;
    int s = -e2;
    if (p <= 27) {
      q = multiplyShift(m, fivePowers64[static_cast<unsigned>(p)], s - p);
    } else {
      BigInteger n(m);
      n.multiplyByPowerOfFive(p);
      q = n.shiftedRight(s - p);
    }
  }
  uint32_t last;
  if (q >= powersOfTen[17]) {
    q = divideBy(q, 10, last);
    ++k;
  }
  // q holds the first 17 digits, so rounding half-up needs only the 17th.
  uint64_t r = divideBy(q, 10, last);
  int exponent = k - 15;
  if (last >= 5) ++r;
  if (r == powersOfTen[16]) {
    r = powersOfTen[15];
    ++exponent;
  }
  return {r, exponent};
}

DigitString digitsOf(int32_t n) {
  DigitString d;
  d.negative = n < 0;
  uint32_t v = d.negative ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
  uint8_t reversed[10];
  int count = 0;
  do {
    reversed[count++] = static_cast<uint8_t>(v % 10);
    v /= 10;
  } while (v != 0);
  d.count = count;
  for (int i = 0; i < count; ++i)
    d.digits[i] = reversed[count - 1 - i];
  return d;
}

DigitString digitsOf(double x) {
  DigitString d;
  // From the bits: a comparison of doubles is a call on a machine without a coprocessor.
  const uint64_t bits = std::bit_cast<uint64_t>(x);
  if ((bits << 1) == 0) return d;
  d.negative = (bits >> 63) != 0;
  Decimal16 r = roundTo16Digits(x);
  // The 16 digits as two halves of eight: each half's digits come from 32-bit divisions (a
  // 16-bit build has no 64-bit division instruction, only a slow helper).
  uint32_t l;
  auto h = static_cast<uint32_t>(divideBy(r.significand, 100000000u, l));
  for (int i = 6; i >= 0; i -= 2) {
    const char* highPair = digitPairs + 2 * (h % 100);
    const char* lowPair = digitPairs + 2 * (l % 100);
    h /= 100;
    l /= 100;
    d.digits[i] = static_cast<uint8_t>(highPair[0] - '0');
    d.digits[i + 1] = static_cast<uint8_t>(highPair[1] - '0');
    d.digits[8 + i] = static_cast<uint8_t>(lowPair[0] - '0');
    d.digits[9 + i] = static_cast<uint8_t>(lowPair[1] - '0');
  }
  d.count = 16;
  d.exponent = r.exponent;
  while (d.digits[d.count - 1] == 0) {
    --d.count;
    ++d.exponent;
  }
  return d;
}

void roundDigits(DigitString& d, int keep) {
  if (d.count <= keep) return;
  int dropped = d.digits[keep];
  d.exponent += d.count - keep;
  d.count = keep;
  if (dropped >= 5) {
    int i = keep - 1;
    while (i >= 0 && d.digits[i] == 9)
      d.digits[i--] = 0;
    if (i >= 0) {
      ++d.digits[i];
    } else {
      d.digits[0] = 1;
      d.count = 1;
      d.exponent += keep;
    }
  } else if (keep == 0) {
    d.digits[0] = 0;
    d.count = 1;
    d.exponent = 0;
  }
}

DigitString roundedTo(const DigitString& d, int keep) {
  DigitString r;
  r.negative = d.negative;
  const bool drops = d.count > keep;
  const int kept = drops ? keep : d.count;
  int carry = drops && d.digits[keep] >= 5 ? 1 : 0;
  // From the last kept digit up, so that the carry runs left (and the copy stays digit by
  // digit: a block copy's wide loads would wait for the stores that made `d`).
  for (int i = kept - 1; i >= 0; --i) {
    const int v = d.digits[i] + carry;
    carry = v == 10 ? 1 : 0;
    r.digits[i] = static_cast<uint8_t>(carry != 0 ? 0 : v);
  }
  r.count = kept;
  r.exponent = d.exponent + (d.count - kept);
  if (carry != 0) {
    // Every kept digit was 9, or none was kept: one unit in the place above them.
    r.digits[0] = 1;
    r.count = 1;
    r.exponent += kept;
  } else if (kept == 0) {
    r.count = 1;
    r.exponent = 0;
  }
  return r;
}

void trimZeros(DigitString& d) {
  while (d.count > 1 && d.digits[d.count - 1] == 0) {
    --d.count;
    ++d.exponent;
  }
  if (d.count == 1 && d.digits[0] == 0) d.exponent = 0;
}

}  // namespace console
