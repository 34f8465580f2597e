// The display told what changed, the bell, and the keys read.
#include "console/screen.h"

#include "console/screen_parts.h"

namespace console {

using namespace screen;

void beep(Console& con) {
  showScreen(con);
  con.platform.display.bell();
}

void showScreen(Console& con) {
  for (int r = 1; r <= screenRows; ++r) {
    uint8_t& from = con.changedFrom[static_cast<size_t>(r - 1)];
    uint8_t& to = con.changedTo[static_cast<size_t>(r - 1)];
    // A row with no change has `from` above `to`, the state the two resets below leave behind.
    // Both ends of a range count, so columns 4 to 6 send 3 cells.
    if (from <= to) {
      con.platform.display.showCells(r, from, &con.cells[static_cast<size_t>(cellIndex(r, from))],
                                     to - from + 1);
    }
    from = static_cast<uint8_t>(screenColumns + 1);
    to = 0;
  }
  con.platform.display.showCursor(con.row, shownColumn(con));
}

Text readKey(Console& con) {
  showScreen(con);
  Byte reading[2] = {0, 0};
  const int count = con.platform.keyboard.pollKey(reading);
  Text key;
  // At most two bytes are taken, the size of `reading`; a count of zero gives an empty text.
  for (int i = 0; i < count && i < 2; ++i)
    key.push(reading[i]);
  return key;
}

}  // namespace console
