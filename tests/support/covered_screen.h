// A screen covered with a glyph that no program prints, so that a test can tell the cells a step
// wrote (blanks included) from the cells it left alone.
#pragma once

#include <string>

#include "console/screen.h"
#include "tests/support/test_platform.h"

namespace testing_support {

inline constexpr console::Byte unwritten = 0xB1;

// Covers every cell of the screen with the unwritten glyph; the cursor ends at row 1, column 1.
inline void coverScreen(console::Console& con) {
  const std::string cover(console::screenColumns, static_cast<char>(unwritten));
  for (int r = 1; r <= console::screenRows; ++r) {
    console::locate(con, r, 1);
    console::printText(con, cover);
  }
  console::locate(con, 1, 1);
}

// Row r (1..25) of the console's screen as code page 437 bytes up to its last written cell; a
// cell before it that was not written reads as the unwritten glyph.
inline std::string writtenRow(const TestPlatform& tp, int r) {
  std::string row;
  for (int c = 1; c <= console::screenColumns; ++c)
    row += static_cast<char>(console::cellAt(tp.con, r, c).code);
  while (!row.empty() && static_cast<console::Byte>(row.back()) == unwritten)
    row.pop_back();
  return row;
}

}  // namespace testing_support
