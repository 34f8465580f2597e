// Picture templates taken apart: the fields that a template's scan finds and the literal
// characters between them. Used by the template writer and the kept-template table.
#pragma once

#include <cstdint>

#include "console/text_value.h"

namespace console::templates {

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
  bool operator==(const NumericField&) const = default;
};

struct Field {
  bool numeric = false;
  NumericField number;
  size_t textWidth = 0;  // for text fields; "&" takes the whole text
  bool wholeText = false;
  size_t end = 0;  // the template position behind the field
};

inline constexpr int maxFieldPositions = 24;

namespace scan {
// The template's byte at i, 0 beyond its end.
constexpr Byte at(TextView t, size_t i) {
  return i < t.size() ? static_cast<Byte>(t[i]) : 0;
}
}  // namespace scan

// Whether a numeric field starts at `i`.
constexpr bool startsNumeric(TextView t, size_t i) {
  const Byte c = scan::at(t, i);
  if (c == '#') return true;
  if (c == '.') return scan::at(t, i + 1) == '#';
  if (c == '$' || c == '*') return scan::at(t, i + 1) == c;
  return false;
}

// The numeric field that starts at `i` (behind its leading "+", if any).
constexpr void readNumericField(TextView t, size_t i, bool leadingSign, Field& f) {
  using scan::at;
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

// Passes the literal characters from `pos` up to the next field, writing them when `write`, and
// describes that field in `f`. False when the template ends first.
template <typename Out>
constexpr bool scanToField(Out& out, TextView t, size_t pos, bool write, Field& f) {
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

}  // namespace console::templates
