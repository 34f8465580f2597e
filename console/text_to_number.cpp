// textToNumber: decimal text to the nearest double, correctly rounded, without the C library.
// An estimate in double precision is checked against the exact decimal value with big integers
// and moved to the right neighbour when it is off.
#include <array>
#include <bit>
#include <cstdint>
#include <limits>

#include "console/big_integer.h"
#include "console/text_to_number.h"

namespace console {

namespace {

// Significant digits kept; a text cannot hold more, and later digits only mark the value as
// lying above the kept ones.
constexpr int maxDigits = Text::capacity;

// A decimal number as the text writes it: its significant digits and the power of ten.
struct DecimalText {
  std::array<char, maxDigits> digits{};  // 0..9, no leading zeros
  int count = 0;
  long exponent = 0;    // value = digits x 10^exponent
  bool sticky = false;  // a nonzero digit was dropped
  bool negative = false;
};

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Reads sign, digits, point and exponent; blanks anywhere inside are skipped.
DecimalText readDecimalText(TextView text) {
  DecimalText d;
  size_t i = 0;
  const size_t end = text.size();
  while (i < end && isBlank(text[i]))
    ++i;
  if (i < end && (text[i] == '+' || text[i] == '-')) {
    d.negative = text[i] == '-';
    ++i;
  }
  bool afterPoint = false;
  bool anyDigit = false;
  for (; i < end; ++i) {
    const char c = text[i];
    if (isBlank(c)) continue;
    if (c == '.' && !afterPoint) {
      afterPoint = true;
      continue;
    }
    if (!isDigit(c)) break;
    anyDigit = true;
    if (d.count == 0 && c == '0') {
      if (afterPoint) --d.exponent;
    } else if (d.count < maxDigits) {
      d.digits[static_cast<size_t>(d.count++)] = static_cast<char>(c - '0');
      if (afterPoint) --d.exponent;
    } else {
      if (c != '0') d.sticky = true;
      if (!afterPoint) ++d.exponent;
    }
  }
  if (!anyDigit) return DecimalText{};
  if (i < end && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    ++i;
    while (i < end && isBlank(text[i]))
      ++i;
    bool negativeExponent = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) {
      negativeExponent = text[i] == '-';
      ++i;
    }
    long written = 0;
    for (; i < end; ++i) {
      if (isBlank(text[i])) continue;
      if (!isDigit(text[i])) break;
      if (written < 100000) written = written * 10 + (text[i] - '0');
    }
    d.exponent += negativeExponent ? -written : written;
  }
  return d;
}

// 10^n by squaring (exact up to 10^22).
double powerOfTen(long n) {
  double result = 1.0;
  double square = 10.0;
  while (n > 0) {
    if ((n & 1) != 0) result *= square;
    square *= square;
    n >>= 1;
  }
  return result;
}

// The exact value of `d` against n x 2^f: -1, 0 or 1 (dropped digits count as more).
int compareExact(const DecimalText& d, uint64_t n, long f) {
  BigInteger a(0);
  for (int k = 0; k < d.count; ++k)
    a.multiplyAdd(10, static_cast<uint32_t>(d.digits[k]));
  BigInteger b(n);
  const long e = d.exponent;
  if (e >= 0) {
    a.multiplyByPowerOfFive(e);
  } else {
    b.multiplyByPowerOfFive(-e);
  }
  // Both sides now hold the powers of two 2^e and 2^f.
  if (e >= f) {
    a.shiftLeft(e - f);
  } else {
    b.shiftLeft(f - e);
  }
  const int order = compare(a, b);
  return order == 0 && d.sticky ? 1 : order;
}

constexpr uint64_t fractionMask = (uint64_t{1} << 52) - 1;

// A positive finite double as m x 2^e with the integer m.
void split(double x, uint64_t& m, long& e) {
  const uint64_t bits = std::bit_cast<uint64_t>(x);
  const long biased = static_cast<long>(bits >> 52);
  if (biased == 0) {
    m = bits & fractionMask;
    e = -1074;
  } else {
    m = (bits & fractionMask) | (uint64_t{1} << 52);
    e = biased - 1075;
  }
}

double nextAbove(double x) {
  return std::bit_cast<double>(std::bit_cast<uint64_t>(x) + 1);
}
double nextBelow(double x) {
  return std::bit_cast<double>(std::bit_cast<uint64_t>(x) - 1);
}

// m x 10^exponent, the power applied in steps of at most 10^256 so that no partial result
// leaves the range of a double (10^300 and more would overflow and spoil the estimate).
double scaled(double m, long exponent) {
  constexpr long step = 256;
  for (; exponent > step; exponent -= step)
    m *= powerOfTen(step);
  for (; exponent < -step; exponent += step)
    m /= powerOfTen(step);
  return exponent < 0 ? m / powerOfTen(-exponent) : m * powerOfTen(exponent);
}

// Moves the estimate to the double nearest to the exact value, ties to even, one unit in the
// last place a round; the estimate can be several units off.
double correct(const DecimalText& d, double x) {
  constexpr double largest = std::numeric_limits<double>::max();
  if (x > largest) x = largest;
  for (int round = 0; round < 64; ++round) {
    uint64_t m;
    long e;
    split(x, m, e);
    // The midpoint above x.
    const int above = compareExact(d, 2 * m + 1, e - 1);
    if (above > 0 || (above == 0 && (m & 1) != 0)) {
      if (x == largest) return std::numeric_limits<double>::infinity();
      x = nextAbove(x);
      continue;
    }
    if (m == 0) return x;
    // The midpoint below x; below a power of two the neighbour is half as far.
    const bool powerOfTwo = (m & fractionMask) == 0 && e > -1074;
    const int below =
        powerOfTwo ? compareExact(d, 4 * m - 1, e - 2) : compareExact(d, 2 * m - 1, e - 1);
    if (below < 0 || (below == 0 && (m & 1) != 0)) {
      x = nextBelow(x);
      continue;
    }
    return x;
  }
  return x;
}

}  // namespace

double textToNumber(TextView text) {
  const DecimalText d = readDecimalText(text);
  if (d.count == 0) return 0.0;
  const long magnitude = d.count + d.exponent;  // the value lies below 10^magnitude
  double value;
  if (magnitude > 310) {
    value = std::numeric_limits<double>::infinity();
  } else if (magnitude < -330) {
    value = 0.0;
  } else {
    const int used = d.count < 19 ? d.count : 19;
    uint64_t mantissa = 0;
    for (int k = 0; k < used; ++k)
      mantissa = mantissa * 10 + static_cast<uint64_t>(d.digits[k]);
    const long exponent = d.exponent + (d.count - used);
    if (used == d.count && mantissa < (uint64_t{1} << 53) && exponent >= -22 && exponent <= 22) {
      // Both operands are exact doubles, so one rounded operation gives the answer.
      const double m = static_cast<double>(mantissa);
      const double p = powerOfTen(exponent < 0 ? -exponent : exponent);
      value = exponent < 0 ? m / p : m * p;
    } else {
      // An estimate from the first 19 digits, then the exact check.
      value = correct(d, scaled(static_cast<double>(mantissa), exponent));
    }
  }
  return d.negative ? -value : value;
}

}  // namespace console
