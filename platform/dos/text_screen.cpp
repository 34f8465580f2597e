#include "platform/dos/text_screen.h"

#include "platform/dos/dos.h"

namespace dos {

namespace {

constexpr uint16_t textBuffer = 0xB800;

uint16_t cellOffset(int row, int column) {
  return static_cast<uint16_t>(((row - 1) * console::screenColumns + (column - 1)) * 2);
}

}  // namespace

bool colourTextMode() {
  Registers r{0x0F00};  // AL: the mode, AH: the columns
  interrupt<0x10>(r);
  const int mode = r.ax & 0x7F;  // bit 7 only tells that the buffer was kept at the mode set
  const int columns = r.ax >> 8;
  return (mode == 2 || mode == 3) && columns == console::screenColumns;
}

void TextScreen::readScreen(
    std::span<console::Cell, console::screenRows * console::screenColumns> cells, int& row,
    int& column) {
  for (int r = 1; r <= console::screenRows; ++r) {
    for (int c = 1; c <= console::screenColumns; ++c) {
      const uint16_t word = peekWord(textBuffer, cellOffset(r, c));
      cells[static_cast<size_t>((r - 1) * console::screenColumns + (c - 1))] =
          console::Cell{static_cast<console::Byte>(word), static_cast<console::Byte>(word >> 8)};
    }
  }
  Registers cursor{0x0300};  // page 0: DH row, DL column, from 0
  interrupt<0x10>(cursor);
  cursorRow_ = row = (cursor.dx >> 8) + 1;
  cursorColumn_ = column = (cursor.dx & 0xFF) + 1;
}

void TextScreen::showCells(int row, int column, const console::Cell* cells, int count) {
  // The buffer is what the screen shows: a cell is written only where it differs.
  uint16_t offset = cellOffset(row, column);
  for (int i = 0; i < count; ++i, offset = static_cast<uint16_t>(offset + 2)) {
    const auto word = static_cast<uint16_t>(cells[i].code | (cells[i].attribute << 8));
    if (peekWord(textBuffer, offset) != word) pokeWord(textBuffer, offset, word);
  }
}

void TextScreen::showCursor(int row, int column) {
  if (row == cursorRow_ && column == cursorColumn_) return;
  Registers r{0x0200, 0, 0, static_cast<uint16_t>(((row - 1) << 8) | (column - 1))};
  interrupt<0x10>(r);
  cursorRow_ = row;
  cursorColumn_ = column;
}

void TextScreen::bell() {
  dosCall(0x0200, 0, 0, 7);
}

}  // namespace dos
