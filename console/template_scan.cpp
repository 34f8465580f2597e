/*
 * Recognises where a numeric field begins in a picture template and measures it into a
 * NumericField, with the position behind it as the field's end. The reader takes it as given that
 * a field starts at i. Both look ahead freely because a position beyond the template reads as 0,
 * which matches no picture character.
 */
#include "console/template_scan.h"

namespace console::templates {

namespace {

Byte at(TextView t, size_t i) {
  return i < t.size() ? static_cast<Byte>(t[i]) : 0;
}

}  // namespace

bool startsNumeric(TextView t, size_t i) {
  Byte c = at(t, i);
  if (c == '#') return true;
  if (c == '.') return at(t, i + 1) == '#';
  if (c == '$' || c == '*') return at(t, i + 1) == c;
  return false;
}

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
    // Counting stops at 25, one past the limit, so an overlong field is still consumed whole yet
    // stays distinguishable from one of exactly 24.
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
  // A leading sign leaves a following '-' or '+' outside the field. "**$##.##-" ends here with
  // leading 5, decimals 2 and end 9.
  if (!leadingSign && (at(t, i) == '-' || at(t, i) == '+')) n.trailingSign = at(t, i++);
  f.numeric = true;
  f.number = n;
  f.end = i;
}

}  // namespace console::templates
