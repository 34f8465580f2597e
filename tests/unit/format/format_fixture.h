// A headless console for template tests: prints from row 1, column 1 and reads back exactly what
// was written (trailing blanks included), or which run-time error ended the step.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "console/format.h"
#include "console/runtime.h"
#include "console/screen.h"
#include "tests/support/error_probe.h"
#include "tests/support/test_platform.h"

namespace format_tests {

using console::Value;

inline Value i16(int16_t v) {
  return Value::int16(v);
}
inline Value i32(int32_t v) {
  return Value::int32(v);
}
inline Value sgl(float v) {
  return Value::singleValue(v);
}
inline Value dbl(double v) {
  return Value::doubleValue(v);
}
inline Value txt(console::TextView v) {
  return Value::textValue(v);
}

struct Printed {
  std::string text;  // the characters from row 1, column 1 up to the cursor (rows joined)
  std::optional<console::ErrorCode> error;
};

// Runs `step` on a fresh headless console under an error trap.
inline Printed printedBy(const std::function<void(console::Console&)>& step) {
  testing_support::TestPlatform tp;
  Printed p;
  p.error = testing_support::errorOf(tp, step);
  // Read the screen as shown: the rows before the cursor's whole, its own row up to the cursor.
  const int lastRow = tp.con.row;
  const int lastColumn = tp.con.column;
  for (int r = 1; r <= lastRow; ++r) {
    const int end = r < lastRow ? console::screenColumns : lastColumn - 1;
    for (int c = 1; c <= end; ++c)
      p.text += static_cast<char>(tp.cell(r, c).code);
  }
  // The presenter's own row text must agree with the cells read.
  if (lastRow == 1) {
    std::string trimmed = p.text;
    while (!trimmed.empty() && trimmed.back() == ' ')
      trimmed.pop_back();
    EXPECT_EQ(tp.row(1), trimmed);
  }
  return p;
}

inline std::string printed(console::TextView templ, std::initializer_list<Value> values) {
  Printed p = printedBy([&](console::Console& con) {
    console::printTemplate(con, templ, std::span<const Value>(values.begin(), values.size()));
  });
  EXPECT_FALSE(p.error) << "template \"" << templ << "\" raised error "
                        << static_cast<int>(*p.error);
  return p.text;
}

inline std::optional<console::ErrorCode> errorOf(console::TextView templ,
                                                 std::initializer_list<Value> values,
                                                 std::string* text = nullptr) {
  Printed p = printedBy([&](console::Console& con) {
    console::printTemplate(con, templ, std::span<const Value>(values.begin(), values.size()));
  });
  if (text) *text = p.text;
  return p.error;
}

}  // namespace format_tests
