#include "console/field_writer.h"

#include <bit>

#include "console/digits.h"
#include "console/runtime.h"

namespace console::templates {

namespace {

// The digits of `d` for the powers of ten from `high` down to `low` (0 outside its string),
// with a comma behind each digit of a power of a thousand above one when `comma` is set.
void putDigits(FieldText& out, const DigitString& d, int high, int low, bool comma) {
  int i = d.exponent + d.count - 1 - high;  // where the digit of `high` stands in d.digits
  for (int power = high; power >= low; --power, ++i) {
    out.put(static_cast<Byte>(
        '0' + (static_cast<unsigned>(i) < static_cast<unsigned>(d.count) ? d.digits[i] : 0)));
    if (comma && power > 0 && power % 3 == 0) out.put(',');
  }
}

Byte signOf(const NumericField& f, bool negative) {
  if (negative) return '-';
  return (f.leadingSign || f.trailingSign == '+') ? '+' : 0;
}

void writeTrailingSign(FieldText& out, const NumericField& f, Byte sign) {
  if (f.trailingSign) out.put(sign ? sign : ' ');
}

// The exponent form: m mantissa digits before the point, D after it, then the exponent.
void writeExponentForm(FieldText& out, const NumericField& f, DigitString d, Byte letter,
                       int exponentDigits) {
  int m = f.leading - (f.dollar ? 1 : 0) - (f.trailingSign ? 0 : 1);
  if (m < 0) m = 0;
  if (m + f.decimals == 0) m = 1;
  roundDigits(d, m + f.decimals);
  int exponent = d.isZero() ? 0 : d.integerDigits() - m;
  Byte sign = signOf(f, d.negative);
  bool frontSign = sign && !f.trailingSign;
  int blanks = f.leading - m - (f.dollar ? 1 : 0) - (frontSign ? 1 : 0);
  for (int i = 0; i < blanks; ++i)
    out.put(' ');
  if (frontSign) out.put(sign);
  if (f.dollar) out.put('$');
  int power = d.integerDigits() - 1;  // the power of ten of the first significant digit
  putDigits(out, d, power, power - m + 1, false);
  if (f.point) {
    out.put('.');
    putDigits(out, d, power - m, power - m - f.decimals + 1, false);
  }
  out.put(letter);
  out.put(exponent < 0 ? '-' : '+');
  int magnitude = exponent < 0 ? -exponent : exponent;
  int limit = exponentDigits == 3 ? 1000 : 100;
  bool tooWide = magnitude >= limit;
  for (int place = limit / 10; place > 0; place /= 10) {
    if (tooWide) {
      out.put('%');
      tooWide = false;
    } else {
      out.put(static_cast<Byte>('0' + magnitude / place % 10));
    }
  }
  writeTrailingSign(out, f, sign);
}

void writeNumber(FieldText& out, const NumericField& f, const DigitString& value, Byte letter) {
  if (f.exponentDigits) {
    writeExponentForm(out, f, value, letter, f.exponentDigits);
    return;
  }
  int keep = value.integerDigits() + f.decimals;
  DigitString d = roundedTo(value, keep < 0 ? 0 : keep);
  if (keep < 0) {
    d.digits[0] = 0;
    d.count = 1;
    d.exponent = 0;
  }
  int integers = d.isZero() || d.integerDigits() < 0 ? 0 : d.integerDigits();
  int integerChars = integers + (f.comma && integers > 0 ? (integers - 1) / 3 : 0);
  Byte sign = signOf(f, d.negative);
  bool frontSign = (d.negative || f.leadingSign) && !f.trailingSign;
  int reserved = (frontSign ? 1 : 0) + (f.dollar ? 1 : 0);
  int excess = integerChars + reserved - f.leading;
  if (excess > 4) {
    out.put('%');
    writeExponentForm(out, f, value, letter, 2);
    return;
  }
  int fill = excess < 0 ? -excess : 0;
  bool zeroBeforePoint = integers == 0 && fill >= 1;
  if (zeroBeforePoint) --fill;
  if (excess > 0) out.put('%');
  for (int i = 0; i < fill; ++i)
    out.put(f.asterisk ? '*' : ' ');
  if (frontSign) out.put(sign);
  if (f.dollar) out.put('$');
  if (zeroBeforePoint) out.put('0');
  putDigits(out, d, integers - 1, 0, f.comma);
  if (f.point) {
    out.put('.');
    putDigits(out, d, -1, -f.decimals, false);
  }
  writeTrailingSign(out, f, sign);
}

// An integer's magnitude times 10^-scale (scale 0 or 2) in a field of at least `scale`
// decimals without separators, fill marks, dollar or exponent form, straight from the
// integer: what writeNumber makes of the same digits, with no digit string and no rounding.
// False, having written nothing, for any other field or a number that overflows into the
// exponent form.
bool writeExact(FieldText& out, const NumericField& f, uint32_t magnitude, bool negative,
                int scale) {
  if (f.exponentDigits != 0 || f.comma || f.asterisk || f.dollar || f.decimals < scale) {
    return false;
  }
  // The digits at the end of `digits`, two at a time, and at least scale + 1 of them: a value
  // below 1 has its integer part's "0" and the zeros behind the point.
  char digits[12];
  char* const end = digits + sizeof digits;
  char* first = end;
  uint32_t rest = magnitude;
  while (rest >= 100) {
    first -= 2;
    __builtin_memcpy(first, digitPairs + 2 * (rest % 100), 2);
    rest /= 100;
  }
  first -= 2;
  __builtin_memcpy(first, digitPairs + 2 * rest, 2);
  if (rest < 10) ++first;
  while (end - first <= scale)
    *--first = '0';
  // The integer part's digits; none for a value below 1.
  int integers = static_cast<int>(end - first) - scale;
  if (integers == 1 && *first == '0') {
    integers = 0;
    ++first;
  }
  const Byte sign = signOf(f, negative);
  const bool frontSign = (negative || f.leadingSign) && !f.trailingSign;
  const int excess = integers + (frontSign ? 1 : 0) - f.leading;
  if (excess > 4) return false;
  int fill = excess < 0 ? -excess : 0;
  const bool zeroBeforePoint = integers == 0 && fill >= 1;
  if (zeroBeforePoint) --fill;
  // At most 24 positions, the "%" and a trailing sign: well inside the field text.
  char* p = out.bytes + out.length;
  if (excess > 0) *p++ = '%';
  for (; fill > 0; --fill)
    *p++ = ' ';
  if (frontSign) *p++ = static_cast<char>(sign);
  if (zeroBeforePoint) *p++ = '0';
  for (int i = 0; i < integers; ++i)
    *p++ = first[i];
  if (f.point) {
    *p++ = '.';
    if (scale == 2) {
      __builtin_memcpy(p, first + integers, 2);
      p += 2;
    }
    for (int i = scale; i < f.decimals; ++i)
      *p++ = '0';
  }
  if (f.trailingSign) *p++ = static_cast<char>(sign ? sign : ' ');
  out.length = static_cast<int>(p - out.bytes);
  return true;
}

// An integer times 10^-scale in any field: straight from its digits where writeExact can, as
// a digit string otherwise.
void writeScaled(FieldText& out, const NumericField& f, int32_t n, int scale, Byte letter) {
  const bool negative = n < 0;
  const uint32_t magnitude = negative ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
  if (writeExact(out, f, magnitude, negative, scale)) return;
  DigitString d = digitsOf(n);
  if (!d.isZero()) d.exponent = -scale;
  writeNumber(out, f, d, letter);
}

// An infinity or a NaN has no digits: the overflow marker and its name stand in the field.
void writeNonFinite(FieldText& out, const NumericField& f, double x) {
  bool negative = !isNan(x) && x < 0;
  Byte sign = signOf(f, negative);
  out.put('%');
  if (sign && !f.trailingSign) out.put(sign);
  TextView name = isNan(x) ? "NAN" : "INF";
  for (char c : name)
    out.put(static_cast<Byte>(c));
  writeTrailingSign(out, f, sign);
}

// The characters of a real in a field, written now.
void writeReal(FieldText& out, const NumericField& f, const Value& v) {
  const bool single = v.kind == Value::Kind::Single;
  const double x = single ? static_cast<double>(v.single) : v.real;
  if (!isFinite(x)) {
    writeNonFinite(out, f, x);
  } else {
    writeNumber(out, f, digitsOf(x), single ? 'E' : 'D');
  }
}

}  // namespace

const FieldText& KeptNumbers::text(const NumericField& f, const Value& v) {
  const bool single = v.kind == Value::Kind::Single;
  const uint64_t bits =
      single ? std::bit_cast<uint32_t>(v.single) : std::bit_cast<uint64_t>(v.real);
  const Byte letter = single ? 'E' : 'D';
  const auto folded = static_cast<uint32_t>(bits ^ (bits >> 32));
  Kept& kept = kept_[(folded ^ (folded >> 11) ^ (folded >> 23)) % slots];
  if (kept.letter == letter && kept.bits == bits && kept.field == f) return kept.text;
  kept.letter = letter;
  kept.bits = bits;
  kept.field = f;
  kept.text.length = 0;
  writeReal(kept.text, f, v);
  return kept.text;
}

void writeField(Output& out, const Field& field, const Value& v) {
  if (!field.numeric) {
    if (v.kind != Value::Kind::Text) out.fail(ErrorCode::TypeMismatch);
    const size_t width = field.wholeText ? v.text.size() : field.textWidth;
    out.put(v.text.substr(0, width));
    for (size_t i = v.text.size(); i < width; ++i)
      out.put(' ');
    return;
  }
  const NumericField& f = field.number;
  if (f.positions() > maxFieldPositions) out.fail(ErrorCode::IllegalFunctionCall);
  switch (v.kind) {
    case Value::Kind::Int16:
    case Value::Kind::Int32:
    case Value::Kind::SingleHundredths:
    case Value::Kind::DoubleHundredths: {
      FieldText text;
      const bool integer = v.kind == Value::Kind::Int16 || v.kind == Value::Kind::Int32;
      writeScaled(text, f, v.integer, integer ? 0 : 2,
                  v.kind == Value::Kind::DoubleHundredths ? 'D' : 'E');
      out.put(text.view());
      return;
    }
    case Value::Kind::Single:
    case Value::Kind::Double:
      out.put(out.console().keptNumbers.text(f, v).view());
      return;
    case Value::Kind::Text:
      break;
  }
  out.fail(ErrorCode::TypeMismatch);
}

int numberText(char* out, const NumericField& f, const Value& v) {
  FieldText text;
  switch (v.kind) {
    case Value::Kind::Single:
    case Value::Kind::Double:
      writeReal(text, f, v);
      break;
    case Value::Kind::Text:
      return 0;
    default:
      writeScaled(text, f, v.integer,
                  v.kind == Value::Kind::Int16 || v.kind == Value::Kind::Int32 ? 0 : 2,
                  v.kind == Value::Kind::DoubleHundredths ? 'D' : 'E');
      break;
  }
  __builtin_memcpy(out, text.bytes, static_cast<size_t>(text.length));
  return text.length;
}

}  // namespace console::templates
