// The screen on DOS: the display page shown, in the 80 x 25 colour text buffer at B800:0000,
// the cursor and the bell through the BIOS (INT 10h).
#pragma once

#include <span>

#include "console/console.h"

namespace dos {

// True in an 80-column colour text mode (video modes 2 and 3), the only ones whose buffer is
// at B800:0000 with 80 cells a row.
bool colourTextMode();
// The rows of the text mode, from the BIOS data area (the EGA and VGA BIOS keep them; a BIOS
// before them keeps none and knows 25 rows only).
int textRows();

class TextScreen final : public console::Display {
 public:
  // On the display page shown when it is made.
  TextScreen();

  // The cells of the text buffer and the cursor (row and column from 1) as DOS left them.
  void readScreen(std::span<console::Cell, console::screenRows * console::screenColumns> cells,
                  int& row, int& column);

  void showCells(int row, int column, const console::Cell* cells, int count) override;
  void showCursor(int row, int column) override;
  void bell() override;

 private:
  uint16_t page_;      // the display page, for the BIOS (BH)
  uint16_t offset_;    // where the page starts in the text buffer
  int cursorRow_ = 0;  // as last set through the BIOS
  int cursorColumn_ = 0;
};

}  // namespace dos
