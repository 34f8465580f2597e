// A headless console for template tests: prints from row 1, column 1 and reads back exactly what
// was written (trailing blanks included, and no cell that was not written), or which run-time
// error ended the step.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "console/format.h"
#include "console/runtime.h"
#include "console/screen.h"
#include "tests/support/covered_screen.h"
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
  std::string text;  // the cells from row 1, column 1 up to the cursor (rows joined)
  std::optional<console::ErrorCode> error;
};

// Runs `step` on a fresh headless console whose screen is covered with the unwritten glyph,
// under an error trap. Every cell behind the cursor must still hold that glyph.
inline Printed printedBy(const std::function<void(console::Console&)>& step) {
  using testing_support::unwritten;
  testing_support::TestPlatform tp;
  testing_support::coverScreen(tp.con);
  Printed p;
  p.error = testing_support::errorOf(tp, step);
  const int lastRow = tp.con.row;
  const int lastColumn = tp.con.column;
  int written = 0;  // cells behind the cursor that no longer hold the unwritten glyph
  for (int r = 1; r <= console::screenRows; ++r) {
    for (int c = 1; c <= console::screenColumns; ++c) {
      const console::Byte code = console::cellAt(tp.con, r, c).code;
      const bool behindCursor = r > lastRow || (r == lastRow && c >= lastColumn);
      if (!behindCursor) {
        p.text += static_cast<char>(code);
      } else if (code != unwritten && written++ == 0) {
        ADD_FAILURE() << "written behind the cursor (" << lastRow << "," << lastColumn << "): code "
                      << int(code) << " at " << r << "," << c;
      }
    }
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
