#include "platform/dos/text_screen.h"

#include "platform/dos/dos.h"

namespace dos {

namespace {

constexpr uint16_t textBuffer = 0xB800;
constexpr uint16_t biosData = 0x40;
constexpr uint16_t biosPageOffset = 0x4E;  // word: the shown page's start in the buffer
constexpr uint16_t biosPage = 0x62;        // byte: the shown page
constexpr uint16_t biosLastRow = 0x84;     // byte: the rows less one (EGA and later)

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

int textRows() {
  const int lastRow = peekByte(biosData, biosLastRow);
  return lastRow == 0 ? console::screenRows : lastRow + 1;
}

TextScreen::TextScreen()
    : page_(peekByte(biosData, biosPage)), offset_(peekWord(biosData, biosPageOffset)) {}

void TextScreen::readScreen(
    std::span<console::Cell, console::screenRows * console::screenColumns> cells, int& row,
    int& column) {
  static_assert(sizeof(console::Cell) == 2, "a cell is the buffer's word: code, attribute");
  copyWordsFrom(textBuffer, offset_, cells.data(), static_cast<uint16_t>(cells.size()));
  Registers cursor{0x0300, static_cast<uint16_t>(page_ << 8)};  // DH row, DL column, from 0
  interrupt<0x10>(cursor);
  cursorRow_ = row = (cursor.dx >> 8) + 1;
  cursorColumn_ = column = (cursor.dx & 0xFF) + 1;
}

void TextScreen::showCells(int row, int column, const console::Cell* cells, int count) {
  // The console tells only the columns written since it last told: the run goes out whole.
  copyWordsTo(textBuffer, static_cast<uint16_t>(offset_ + cellOffset(row, column)), cells,
              static_cast<uint16_t>(count));
}

void TextScreen::showCursor(int row, int column) {
  if (row == cursorRow_ && column == cursorColumn_) return;
  Registers r{0x0200, static_cast<uint16_t>(page_ << 8), 0,
              static_cast<uint16_t>(((row - 1) << 8) | (column - 1))};
  interrupt<0x10>(r);
  cursorRow_ = row;
  cursorColumn_ = column;
}

void TextScreen::bell() {
  // The BIOS teletype sounds character 7 on the speaker and writes nothing: the bell is heard
  // also when standard output is redirected, and never lands in the file as a 07h byte.
  Registers r{0x0E07, static_cast<uint16_t>(page_ << 8)};
  interrupt<0x10>(r);
}

}  // namespace dos
