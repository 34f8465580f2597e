#include "console/format.h"

#include <bit>

#include "console/digits.h"
#include "console/runtime.h"
#include "console/screen.h"

namespace console {

namespace {

struct NumericField {
  int leading = 0;  // positions before the point, the sign, "$$" and "," included
  int decimals = 0;
  bool point = false;
  bool leadingSign = false;
  Byte trailingSign = 0;  // '-', '+' or none
  bool comma = false;
  bool asterisk = false;
  bool dollar = false;
  int exponentDigits = 0;  // 2 for "^^^^", 3 for "^^^^^", 0 without the exponent form

  int positions() const { return leading + (point ? 1 + decimals : 0); }
};

struct Field {
  bool numeric = false;
  NumericField number;
  size_t textWidth = 0;  // for text fields; "&" takes the whole text
  bool wholeText = false;
  size_t end = 0;  // the template position behind the field
};

constexpr int maxFieldPositions = 24;

Byte at(TextView t, size_t i) {
  return i < t.size() ? static_cast<Byte>(t[i]) : 0;
}

bool startsNumeric(TextView t, size_t i) {
  Byte c = at(t, i);
  if (c == '#') return true;
  if (c == '.') return at(t, i + 1) == '#';
  if (c == '$' || c == '*') return at(t, i + 1) == c;
  return false;
}

// Reads the numeric field that starts at `i` (behind its leading "+", if any).
void readNumericField(TextView t, size_t i, bool leadingSign, Field& f) {
  NumericField n;
  n.leadingSign = leadingSign;
  n.leading = leadingSign ? 1 : 0;
  if (at(t, i) == '*' && at(t, i + 1) == '*') {
    n.asterisk = true;
    n.leading += 2;
    i += 2;
    if (at(t, i) == '$') {
      n.dollar = true;
      ++n.leading;
      ++i;
    }
  } else if (at(t, i) == '$' && at(t, i + 1) == '$') {
    n.dollar = true;
    n.leading += 2;
    i += 2;
  }
  for (Byte c = at(t, i); c == '#' || c == ','; c = at(t, ++i)) {
    if (c == ',') n.comma = true;
    if (n.leading <= maxFieldPositions) ++n.leading;
  }
  if (at(t, i) == '.') {
    n.point = true;
    for (++i; at(t, i) == '#'; ++i) {
      if (n.decimals <= maxFieldPositions) ++n.decimals;
    }
  }
  if (at(t, i) == '^' && at(t, i + 1) == '^' && at(t, i + 2) == '^' && at(t, i + 3) == '^') {
    n.exponentDigits = 2;
    i += 4;
    if (at(t, i) == '^') {
      n.exponentDigits = 3;
      ++i;
    }
  }
  if (!leadingSign && (at(t, i) == '-' || at(t, i) == '+')) n.trailingSign = at(t, i++);
  f.numeric = true;
  f.number = n;
  f.end = i;
}

// A template's output on its way to the console's character output: gathered a few dozen
// characters at a time, so that runs of glyphs go out together. An error raised half-way shows
// what was written before it, as character by character would.
class Output {
 public:
  explicit Output(Console& con) : con_(con) {}
  [[gnu::always_inline]] void put(Byte c) {
    if (length_ == sizeof buffer_) flush();
    buffer_[length_++] = static_cast<char>(c);
  }
  // A run of characters (a literal, a text value) at once.
  void put(TextView run) {
    if (run.size() > sizeof buffer_ - static_cast<size_t>(length_)) {
      flush();
      if (run.size() > sizeof buffer_) {
        putText(con_, run);
        return;
      }
    }
    __builtin_memcpy(buffer_ + length_, run.data(), run.size());
    length_ += static_cast<int>(run.size());
  }

  void flush() {
    putText(con_, TextView(buffer_, static_cast<size_t>(length_)));
    length_ = 0;
  }
  [[noreturn]] void fail(ErrorCode code) {
    flush();
    raiseError(con_, code);
  }

 private:
  Console& con_;
  char buffer_[64];
  int length_ = 0;
};

// Passes the literal characters from `pos` up to the next field, writing them when `write`, and
// describes that field in `f`. False when the template ends first.
template <typename Out>
bool scanToField(Out& out, TextView t, size_t pos, bool write, Field& f) {
  const size_t n = t.size();
  for (; pos < n; ++pos) {
    Byte c = static_cast<Byte>(t[pos]);
    switch (c) {
      case '#':
        readNumericField(t, pos, false, f);
        return true;
      case '+':
        if (startsNumeric(t, pos + 1)) {
          readNumericField(t, pos + 1, true, f);
          return true;
        }
        break;
      case '.':
      case '$':
      case '*':
        if (startsNumeric(t, pos)) {
          readNumericField(t, pos, false, f);
          return true;
        }
        break;
      case '\\': {
        size_t j = pos + 1;
        while (j < n && t[j] == ' ')
          ++j;
        if (j < n && t[j] == '\\') {
          f.numeric = false;
          f.wholeText = false;
          f.textWidth = j - pos + 1;
          f.end = j + 1;
          return true;
        }
        break;
      }
      case '!':
      case '&':
        f.numeric = false;
        f.wholeText = c == '&';
        f.textWidth = 1;
        f.end = pos + 1;
        return true;
      case '_':
        if (pos + 1 < n) c = static_cast<Byte>(t[++pos]);
        break;
      default:
        break;
    }
    if (write) out.put(c);
  }
  return false;
}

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
  DigitString d = value;
  int keep = d.integerDigits() + f.decimals;
  roundDigits(d, keep < 0 ? 0 : keep);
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

bool isFinite(double x) {
  return (std::bit_cast<uint64_t>(x) & 0x7ff0000000000000ull) != 0x7ff0000000000000ull;
}
bool isNan(double x) {
  return x != x;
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
  trimZeros(d);
  t.push(d.negative ? '-' : ' ');
  int n = d.count;
  int e = d.exponent;
  if (d.isZero()) {
    t.push('0');
  } else if (e > precision || e < -precision || n + e > precision) {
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

// A template taken apart once: the literal text that its scan writes before its first field
// and behind each field, and its fields. The programs print the same few templates again and
// again, so the last few are kept, known by their address, length and text; a template that
// does not fit a slot is scanned each time.
struct TakenApart {
  static constexpr int maxLength = 48;
  static constexpr int maxFields = 4;
  const char* address = nullptr;
  int length = -1;
  char text[maxLength];
  int fields = 0;
  Field field[maxFields];
  uint8_t literalStart[maxFields + 1];
  uint8_t literalLength[maxFields + 1];
  char literals[maxLength];

  TextView literal(int k) const { return TextView(literals + literalStart[k], literalLength[k]); }
};

// Gathers what a scan writes.
struct Gathered {
  char* bytes;
  int capacity;
  int length = 0;
  bool full = false;
  void put(Byte c) {
    if (length < capacity) {
      bytes[length++] = static_cast<char>(c);
    } else {
      full = true;
    }
  }
};

// Takes `templ` apart into `t`; false when it does not fit.
bool takeApart(TextView templ, TakenApart& t) {
  if (templ.size() > static_cast<size_t>(TakenApart::maxLength)) return false;
  Gathered out{t.literals, TakenApart::maxLength};
  Field f;
  bool found = scanToField(out, templ, 0, true, f);
  t.literalStart[0] = 0;
  t.literalLength[0] = static_cast<uint8_t>(out.length);
  int k = 0;
  while (found) {
    if (k == TakenApart::maxFields) return false;
    t.field[k++] = f;
    const int start = out.length;
    found = scanToField(out, templ, f.end, true, f);
    t.literalStart[k] = static_cast<uint8_t>(start);
    t.literalLength[k] = static_cast<uint8_t>(out.length - start);
  }
  if (out.full) return false;
  t.fields = k;
  for (size_t i = 0; i < templ.size(); ++i)
    t.text[i] = templ[i];
  t.address = templ.data();
  t.length = static_cast<int>(templ.size());
  return true;
}

// Enough for every template of both programs (driftlog prints 13, ramscope 3).
constexpr int keptTemplates = 16;
TakenApart kept[keptTemplates];
int nextKept = 0;
uint8_t lastSlot[keptTemplates];  // by a hash of address and length

bool keeps(const TakenApart& t, TextView templ) {
  return t.address == templ.data() && t.length == static_cast<int>(templ.size()) &&
         __builtin_memcmp(t.text, templ.data(), templ.size()) == 0;
}

// The template taken apart, from the kept ones or afresh; null when it does not fit a slot.
// The slot that took a template last is tried first, by its address and length.
const TakenApart* takenApart(TextView templ) {
  const auto address = reinterpret_cast<uintptr_t>(templ.data());
  uint8_t& hint = lastSlot[(address ^ (address >> 5) ^ templ.size()) % keptTemplates];
  if (keeps(kept[hint], templ)) return &kept[hint];
  for (int k = 0; k < keptTemplates; ++k) {
    if (keeps(kept[k], templ)) {
      hint = static_cast<uint8_t>(k);
      return &kept[k];
    }
  }
  hint = static_cast<uint8_t>(nextKept);
  TakenApart& slot = kept[nextKept];
  slot.length = -1;
  if (!takeApart(templ, slot)) return nullptr;
  nextKept = (nextKept + 1) % keptTemplates;
  return &slot;
}

// A template that does not fit a slot: scanned from its start for every round of values.
void printScanned(Console& con, TextView templ, std::span<const Value> values) {
  Output out(con);
  Field field;
  // A template without any field cannot take a value: refuse it before writing anything.
  if (values.empty() || !scanToField(out, templ, 0, false, field)) {
    raiseError(con, ErrorCode::IllegalFunctionCall);
  }
  bool pending = false;
  for (const Value& v : values) {
    if (!pending) scanToField(out, templ, 0, true, field);
    writeField(out, field, v);
    pending = scanToField(out, templ, field.end, true, field);
  }
  out.flush();
}

}  // namespace

void printTemplate(Console& con, TextView templ, std::span<const Value> values) {
  if (const TakenApart* t = takenApart(templ)) {
    // A template without any field cannot take a value: refuse it before writing anything.
    if (values.empty() || t->fields == 0) raiseError(con, ErrorCode::IllegalFunctionCall);
    Output out(con);
    int k = 0;
    for (const Value& v : values) {
      if (k == 0) out.put(t->literal(0));
      writeField(out, t->field[k], v);
      ++k;
      out.put(t->literal(k));
      if (k == t->fields) k = 0;
    }
    out.flush();
    return;
  }
  printScanned(con, templ, values);
}

void printTemplateLine(Console& con, TextView templ, std::span<const Value> values) {
  printTemplate(con, templ, values);
  newline(con);
}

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
  // The usual case, a time-stamp part: the sum has three digits or more, and its last two are
  // n's (the divisions by a constant cost next to nothing).
  if (n >= 0 && n <= INT32_MAX - 100) {
    Text t;
    const auto last = static_cast<uint32_t>(n) % 100;
    t.push(static_cast<Byte>('0' + last / 10));
    t.push(static_cast<Byte>('0' + last % 10));
    return t;
  }
  return padDigits(con, n, 2);
}

Text hexDigits(Console& con, int32_t n, int count) {
  if (count != 1 && count != 2 && count != 4) raiseError(con, ErrorCode::IllegalFunctionCall);
  if (count == 4) {
    int64_t sum = static_cast<int64_t>(n) + 65536;
    if (sum > INT32_MAX) raiseError(con, ErrorCode::Overflow);
    return lastCharacters(hexText(static_cast<int32_t>(sum)), count);
  }
  // For one or two digits the value and the sum are 16-bit integers.
  if (n < INT16_MIN || n > INT16_MAX) raiseError(con, ErrorCode::Overflow);
  int32_t sum = n + (count == 1 ? 16 : 256);
  if (sum > INT16_MAX) raiseError(con, ErrorCode::Overflow);
  return lastCharacters(hexText(static_cast<int16_t>(sum)), count);
}

namespace {

// floorOf on the bits: clearing the fraction bits below the point rounds the magnitude down,
// which is the floor of a positive value; a negative one with any of them set goes one further.
// (A comparison or conversion of reals is a call on a machine without a coprocessor.)
template <typename Real, typename Bits, int fractionBits, int bias>
Real floorOfBits(Real x) {
  Bits bits = std::bit_cast<Bits>(x);
  const bool negative = (bits >> (sizeof(Bits) * 8 - 1)) != 0;
  const int exponent = static_cast<int>((bits >> fractionBits) & (2 * bias + 1)) - bias;
  if (exponent >= fractionBits) return x;  // whole already, or an infinity or a NaN
  if (exponent < 0) {
    // Below 1 in magnitude: zero keeps its sign, the rest is 0 or -1.
    if ((bits << 1) == 0) return x;
    return negative ? Real(-1) : Real(0);
  }
  const Bits below = (Bits{1} << (fractionBits - exponent)) - 1;
  if ((bits & below) == 0) return x;
  if (negative) bits += below;  // a carry into the exponent is the next power of two
  return std::bit_cast<Real>(bits & ~below);
}

}  // namespace

float floorOf(float x) {
  return floorOfBits<float, uint32_t, 23, 127>(x);
}

double floorOf(double x) {
  return floorOfBits<double, uint64_t, 52, 1023>(x);
}

}  // namespace console
