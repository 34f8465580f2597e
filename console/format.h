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

// An empty template, one without any field, or no value at all is "Illegal function call", raised
// before anything is written. An infinity or NaN, having no digits, shows as "%" and INF or NAN.
void printTemplate(Console& con, TextView templ, std::span<const Value> values);
void printTemplateLine(Console& con, TextView templ, std::span<const Value> values);

// The same for a template taken apart when the program was compiled: only its fields are
// filled. Its text behaves exactly as the text itself would.
using templates::Template;
void printTemplate(Console& con, const Template& templ, std::span<const Value> values);
void printTemplateLine(Console& con, const Template& templ, std::span<const Value> values);

template <typename... V>
void printTemplate(Console& con, const Template& templ, V... values) {
  const Value list[] = {values...};
  printTemplate(con, templ, std::span<const Value>(list));
}
template <typename... V>
void printTemplateLine(Console& con, const Template& templ, V... values) {
  const Value list[] = {values...};
  printTemplateLine(con, templ, std::span<const Value>(list));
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

// A negative zero is zero (" 0"); infinities and NaN give " INF", "-INF" and " NAN".
Text decimalText(int16_t n);
Text decimalText(int32_t n);
Text decimalText(float x);
Text decimalText(double x);
Text hexText(int16_t n);
Text hexText(int32_t n);
Text padDigits(Console& con, int32_t n, int count);
Text twoDigits(Console& con, int32_t n);
// The two characters of twoDigits(n), written at `at`: for a 16-bit integer the sum cannot
// overflow, so no console is needed.
inline void putTwoDigits(char* at, int16_t n) {
  lastTwoOfSum(at, n);
}
Text hexDigits(Console& con, int32_t n, int count);
float floorOf(float x);
double floorOf(double x);

}  // namespace console
