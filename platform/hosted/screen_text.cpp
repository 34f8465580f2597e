/*
 * Turns the screen's cells into lines of text, with one row routine shared by the fixed-length
 * dump and the transcript, which stops early.
 */
#include "platform/hosted/screen_text.h"

#include "platform/hosted/cp437.h"

namespace hosted {

namespace {

// Codes 0 and 32 both show as a blank; 255 (no-break space) is kept as a character.
bool blank(console::Byte code) {
  return code == ' ' || code == 0;
}

// `row` counts from 1, so row 1 starts at cell 0; an all-blank row gives an empty string.
std::string rowText(const ScreenCells& cells, int row, bool utf8) {
  const console::Cell* first = &cells[static_cast<size_t>((row - 1) * console::screenColumns)];
  int end = console::screenColumns;
  while (end > 0 && blank(first[end - 1].code))
    --end;
  std::string out;
  for (int c = 0; c < end; ++c) {
    if (utf8) {
      out += cp437Glyph(first[c].code);
    } else {
      out += cp437Ascii(first[c].code);
    }
  }
  return out;
}

}  // namespace

std::string screenDump(const ScreenCells& cells) {
  std::string out;
  for (int r = 1; r <= console::screenRows; ++r)
    out += rowText(cells, r, true) + "\n";
  return out;
}

std::string screenTranscript(const ScreenCells& cells, int cursorRow, bool utf8) {
  // With the cursor on row 5 this starts at 4; if the lowest text is on row 9 it becomes 9, else
  // blank rows up to 4 still count.
  int last = cursorRow - 1;
  for (int r = console::screenRows; r > last; --r) {
    if (!rowText(cells, r, false).empty()) {
      last = r;
      break;
    }
  }
  std::string out;
  for (int r = 1; r <= last; ++r)
    out += rowText(cells, r, utf8) + "\n";
  return out;
}

}  // namespace hosted
