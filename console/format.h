// Picture templates and number text.
#pragma once

#include <cstdint>
#include <span>

#include "console/console.h"
#include "console/digits.h"
#include "console/kept_templates.h"

namespace console {

// A value handed to a template, its type made explicit by the caller.
struct Value {
  enum class Kind : uint8_t {
    Int16,
    Int32,
    Single,
    Double,
    Text,
    SingleHundredths,
    DoubleHundredths
  };
  Kind kind;
  int32_t integer = 0;
  float single = 0;
  double real = 0;
  TextView text{};

  static constexpr Value int16(int16_t v) { return {Kind::Int16, v, 0, 0, {}}; }
  static constexpr Value int32(int32_t v) { return {Kind::Int32, v, 0, 0, {}}; }
  static constexpr Value singleValue(float v) { return {Kind::Single, 0, v, 0, {}}; }
  static constexpr Value doubleValue(double v) { return {Kind::Double, 0, 0, v, {}}; }
  static constexpr Value textValue(TextView v) { return {Kind::Text, 0, 0, 0, v}; }
  // The decimal n / 100 exactly, formatted from the integer's own digits with no real made:
  // where a single (or double) nearest n / 100 rounds to the same digits in a field, the two
  // print alike, and the exponent form writes the letter of that precision.
  static constexpr Value singleHundredths(int32_t n) {
    return {Kind::SingleHundredths, n, 0, 0, {}};
  }
  static constexpr Value doubleHundredths(int32_t n) {
    return {Kind::DoubleHundredths, n, 0, 0, {}};
  }
};

// Prints the values through the template's fields at the cursor, the template taken from its
// start again when the values outnumber its fields; printTemplateLine ends with a newline. An
// empty template, one without any field, or no value at all is "Illegal function call", raised
// before anything is written. An infinity or NaN, having no digits, shows as "%" and INF or NAN.
void printTemplate(Console& con, TextView templ, std::span<const Value> values);
void printTemplateLine(Console& con, TextView templ, std::span<const Value> values);

// The same for a template taken apart when the program was compiled: only its fields are
// filled. Its text behaves exactly as the text itself would.
using templates::Template;
void printTemplate(Console& con, const Template& templ, std::span<const Value> values);

// The same with the values listed as arguments.
template <typename... V>
void printTemplate(Console& con, const Template& templ, V... values) {
  const Value list[] = {values...};
  printTemplate(con, templ, std::span<const Value>(list));
}
template <typename... V>
void printTemplate(Console& con, TextView templ, V... values) {
  const Value list[] = {values...};
  printTemplate(con, templ, std::span<const Value>(list));
}
template <typename... V>
void printTemplateLine(Console& con, TextView templ, V... values) {
  const Value list[] = {values...};
  printTemplateLine(con, templ, std::span<const Value>(list));
}

// The free-format text of a number: a blank or "-", then its digits (a real's rounded to 7
// significant for a single, 16 for a double, trailing zeros dropped, in the exponent form where
// they would need more places). A negative zero is zero (" 0"); infinities and NaN give " INF",
// "-INF" and " NAN".
Text decimalText(int16_t n);
Text decimalText(int32_t n);
Text decimalText(float x);
Text decimalText(double x);
// The upper-case hexadecimal digits of n's two's complement (16 or 32 bits), no leading zeros.
Text hexText(int16_t n);
Text hexText(int32_t n);
// The last `count` (1..9) characters of the text of n + 10^count: for 0 <= n < 10^count, its
// `count` digits with leading zeros. "Illegal function call" for a count below 1; "Overflow" for
// one above 9 or a sum beyond 32 bits.
Text padDigits(Console& con, int32_t n, int count);
// padDigits(n, 2): the last two characters of the text of n + 100, "00" to "99" for n in 0..99.
Text twoDigits(Console& con, int32_t n);
// The two characters of twoDigits(n), written at `at`: for a 16-bit integer the sum cannot
// overflow, so no console is needed.
inline void putTwoDigits(char* at, int16_t n) {
  lastTwoOfSum(at, n);
}
// The last `count` (1, 2 or 4) characters of the hexadecimal text of n + 16^count: for
// 0 <= n < 16^count, its `count` hexadecimal digits with leading zeros. Another count is
// "Illegal function call"; for 1 or 2 digits n and the sum must be 16-bit integers, for 4 the sum
// a 32-bit one, else "Overflow".
Text hexDigits(Console& con, int32_t n, int count);
// The largest whole number not above x (x itself for an infinity or NaN).
float floorOf(float x);
double floorOf(double x);

}  // namespace console
