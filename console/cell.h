// The text screen's geometry and its character cell.
#pragma once

#include "console/text_value.h"

namespace console {

inline constexpr int screenRows = 25;
inline constexpr int screenColumns = 80;

// Where the cell at (row, column), both from 1, stands in a screen's cells (reading order).
constexpr int cellIndex(int row, int column) {
  return (row - 1) * screenColumns + (column - 1);
}

// One character cell of the text screen: a code page 437 code and a PC attribute byte
// (bits 0-3 foreground, 4-6 background, 7 blink).
struct Cell {
  Byte code = ' ';
  Byte attribute = 7;
  bool operator==(const Cell&) const = default;
};

}  // namespace console
