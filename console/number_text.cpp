/*
 * Turns integers and reals into decimal text, and integers into hexadecimal or fixed-width digits.
 * Decimal text opens with a minus or a blank; hexadecimal text has no place for a sign. The
 * fixed-width functions add a power of the base, which brings out the leading zeros, and keep the
 * last digits of the sum. A sum outside the integer range raises Overflow before any text is made.
 */
#include "console/digits.h"
#include "console/format.h"
#include "console/runtime.h"

namespace console {

namespace {

// Free-format text of a finite or non-finite real with `precision` significant digits.
Text realText(double x, int precision, Byte letter) {
  Text t;
  if (!isFinite(x)) {
    t.push(!isNan(x) && x < 0 ? '-' : ' ');
    t.append(isNan(x) ? "NAN" : "INF");
    return t;
  }
  DigitString d = digitsOf(x);
  roundDigits(d, precision);
  // Trimming must follow rounding: a single 0.1 widens to 0.10000000149..., which rounds to the
  // seven digits 1000000 and trims to 1, shown as .1.
  trimZeros(d);
  t.push(d.negative ? '-' : ' ');
  int n = d.count;
  int e = d.exponent;
  if (d.isZero()) {
    t.push('0');
  } else if (e > precision || e < -precision || n + e > precision) {
    // The last digit stands at 10^e and the first at 10^(n+e-1). With precision 7, .1234567 has e
    // = -7 and stays plain, while .01234567 has e = -8 and becomes 1.234567E-02.
    t.push(static_cast<Byte>('0' + d.digits[0]));
    if (n > 1) {
      t.push('.');
      for (int i = 1; i < n; ++i)
        t.push(static_cast<Byte>('0' + d.digits[i]));
    }
    t.push(letter);
    int exponent = e + n - 1;
    t.push(exponent < 0 ? '-' : '+');
    int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude >= 100) t.push(static_cast<Byte>('0' + magnitude / 100));
    t.push(static_cast<Byte>('0' + magnitude / 10 % 10));
    t.push(static_cast<Byte>('0' + magnitude % 10));
  } else if (n + e <= 0) {
    t.push('.');
    for (int i = 0; i < -(n + e); ++i)
      t.push('0');
    for (int i = 0; i < n; ++i)
      t.push(static_cast<Byte>('0' + d.digits[i]));
  } else {
    for (int power = n + e - 1; power >= 0; --power) {
      t.push(static_cast<Byte>('0' + d.digitAt(power)));
    }
    if (e < 0) {
      t.push('.');
      for (int power = -1; power >= e; --power)
        t.push(static_cast<Byte>('0' + d.digitAt(power)));
    }
  }
  return t;
}

Text integerText(int32_t n) {
  // Negated as unsigned because the magnitude of INT32_MIN, 2147483648, does not fit int32_t; its
  // ten digits just fill the buffer.
  uint32_t v = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
  char reversed[10];
  int count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  Text t;
  t.push(n < 0 ? '-' : ' ');
  while (count > 0)
    t.push(static_cast<Byte>(reversed[--count]));
  return t;
}

Text hexOf(uint32_t v) {
  char reversed[8];
  int count = 0;
  do {
    reversed[count++] = "0123456789ABCDEF"[v & 15];
    v >>= 4;
  } while (v != 0);
  Text t;
  while (count > 0)
    t.push(static_cast<Byte>(reversed[--count]));
  return t;
}

Text lastCharacters(const Text& t, int count) {
  if (t.length() <= count) return t;
  return Text(TextView(t.data() + (t.length() - count), static_cast<size_t>(count)));
}

}  // namespace

Text decimalText(int16_t n) {
  return integerText(n);
}
Text decimalText(int32_t n) {
  return integerText(n);
}
Text decimalText(float x) {
  return realText(static_cast<double>(x), 7, 'E');
}
Text decimalText(double x) {
  return realText(x, 16, 'D');
}

Text hexText(int16_t n) {
  // Through uint16_t, so that -1 gives FFFF and not FFFFFFFF.
  return hexOf(static_cast<uint16_t>(n));
}
Text hexText(int32_t n) {
  return hexOf(static_cast<uint32_t>(n));
}

Text padDigits(Console& con, int32_t n, int count) {
  if (count < 1) raiseError(con, ErrorCode::IllegalFunctionCall);
  // 10^count and the sum are 32-bit integers.
  if (count > 9) raiseError(con, ErrorCode::Overflow);
  int32_t power = 1;
  for (int i = 0; i < count; ++i)
    power *= 10;
  if (n > INT32_MAX - power) raiseError(con, ErrorCode::Overflow);
  const int32_t sum = n + power;
  // Only a negative n comes here: -5 to two digits gives the sum 95, but -95 gives 5, whose text
  // keeps its leading blank.
  if (sum < power) return lastCharacters(decimalText(sum), count);
  // The sum has more than `count` digits: its text ends with the last `count` of them.
  Text t;
  auto rest = static_cast<uint32_t>(sum % power);
  for (int32_t place = power / 10; place > 0; place /= 10) {
    t.push(static_cast<Byte>('0' + rest / static_cast<uint32_t>(place)));
    rest %= static_cast<uint32_t>(place);
  }
  return t;
}

Text twoDigits(Console& con, int32_t n) {
  // For two digits padDigits adds 100 as well, so for such an n it raises Overflow.
  if (n > INT32_MAX - 100) return padDigits(con, n, 2);
  char two[2];
  lastTwoOfSum(two, n);
  return Text(TextView(two, 2));
}

Text hexDigits(Console& con, int32_t n, int count) {
  if (count != 1 && count != 2 && count != 4) raiseError(con, ErrorCode::IllegalFunctionCall);
  if (count == 4) {
    // Added in 64 bits so that the range can be checked afterwards: 255 gives hex 100FF, cut to
    // 00FF.
    int64_t sum = static_cast<int64_t>(n) + 65536;
    if (sum > INT32_MAX) raiseError(con, ErrorCode::Overflow);
    return lastCharacters(hexText(static_cast<int32_t>(sum)), count);
  }
  // For one or two digits the value and the sum are 16-bit integers.
  if (n < INT16_MIN || n > INT16_MAX) raiseError(con, ErrorCode::Overflow);
  // 10 to two digits gives 266, hex 10A, cut to 0A; 32511 is the largest n that passes the check
  // below.
  int32_t sum = n + (count == 1 ? 16 : 256);
  if (sum > INT16_MAX) raiseError(con, ErrorCode::Overflow);
  return lastCharacters(hexText(static_cast<int16_t>(sum)), count);
}

}  // namespace console
