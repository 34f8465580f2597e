// The screen on DOS: the 80 x 25 colour text buffer at B800:0000, the cursor through the BIOS
// (INT 10h), the bell through DOS.
#pragma once

#include <span>

#include "console/console.h"

namespace dos {

// True in an 80-column colour text mode (video modes 2 and 3), the only ones whose buffer is
// at B800:0000 with 80 cells a row.
bool colourTextMode();

class TextScreen final : public console::Display {
 public:
  // The cells of the text buffer and the cursor (row and column from 1) as DOS left them.
  void readScreen(std::span<console::Cell, console::screenRows * console::screenColumns> cells,
                  int& row, int& column);

  void showCells(int row, int column, const console::Cell* cells, int count) override;
  void showCursor(int row, int column) override;
  void bell() override;

 private:
  int cursorRow_ = 0;  // as last set through the BIOS
  int cursorColumn_ = 0;
};

}  // namespace dos
