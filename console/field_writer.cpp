#include "console/field_writer.h"

#include "console/digits.h"
#include "console/runtime.h"

namespace console::templates {

namespace {

Byte signOf(const NumericField& f, bool negative) {
  if (negative) return '-';
  return (f.leadingSign || f.trailingSign == '+') ? '+' : 0;
}

void writeTrailingSign(Output& out, const NumericField& f, Byte sign) {
  if (f.trailingSign) out.put(sign ? sign : ' ');
}

// The exponent form: m mantissa digits before the point, D after it, then the exponent.
void writeExponentForm(Output& out, const NumericField& f, DigitString d, Byte letter,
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
  for (int i = 0; i < m; ++i)
    out.put(static_cast<Byte>('0' + d.digitAt(power--)));
  if (f.point) {
    out.put('.');
    for (int i = 0; i < f.decimals; ++i)
      out.put(static_cast<Byte>('0' + d.digitAt(power--)));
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

void writeNumber(Output& out, const NumericField& f, const DigitString& value, Byte letter) {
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
  for (int power = integers - 1; power >= 0; --power) {
    out.put(static_cast<Byte>('0' + d.digitAt(power)));
    if (f.comma && power > 0 && power % 3 == 0) out.put(',');
  }
  if (f.point) {
    out.put('.');
    for (int power = -1; power >= -f.decimals; --power) {
      out.put(static_cast<Byte>('0' + d.digitAt(power)));
    }
  }
  writeTrailingSign(out, f, sign);
}

// An infinity or a NaN has no digits: the overflow marker and its name stand in the field.
void writeNonFinite(Output& out, const NumericField& f, double x) {
  bool negative = !isNan(x) && x < 0;
  Byte sign = signOf(f, negative);
  out.put('%');
  if (sign && !f.trailingSign) out.put(sign);
  TextView name = isNan(x) ? "NAN" : "INF";
  for (char c : name)
    out.put(static_cast<Byte>(c));
  writeTrailingSign(out, f, sign);
}

}  // namespace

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
      writeNumber(out, f, digitsOf(v.integer), 'E');
      return;
    case Value::Kind::Single:
    case Value::Kind::Double: {
      double x = v.kind == Value::Kind::Single ? static_cast<double>(v.single) : v.real;
      if (!isFinite(x)) {
        writeNonFinite(out, f, x);
      } else {
        writeNumber(out, f, digitsOf(x), v.kind == Value::Kind::Single ? 'E' : 'D');
      }
      return;
    }
    case Value::Kind::Text:
      break;
  }
  out.fail(ErrorCode::TypeMismatch);
}

}  // namespace console::templates
