// The page of entries: its state, the placement of each entry, and the navigation operations
// that build a whole page from one anchor entry upward or downward.
#pragma once

#include <cstdint>

#include "console/console.h"
#include "driftlog/log_record.h"

namespace driftlog {

// Entry 0 is the start-of-file marker, entries 1..recordCount the records, recordCount + 1 the
// end-of-file marker. The indexes are exact whole numbers at any log size.
struct EntryWindow {
  int64_t recordCount = 0;
  int64_t firstIndex = 0;
  int64_t lastIndex = 1;
  int topRow = 4;
  int bottomRow = 21;

  int64_t current = 0;
  int direction = -1;  // -1: the page grows upward from its bottom entry; +1: downward
  int row = 24;        // the row on which the last placed entry starts
  int previousHeight = 0;
  int64_t topEntry = 0;
  int64_t bottomEntry = 1;
  bool windowFull = false;
  bool logEndReached = false;
};

// What the viewer owns for one run: the page state and the one record buffer.
struct LogViewer {
  EntryWindow window;
  LogRecord record;
  RecordBlock block;  // the records of the page being drawn
};

// Moves the cursor to column 1 of the row where an entry of this height (1 or 2) must start.
void placeEntry(console::Console& con, EntryWindow& window, int16_t height);

// Draws entries from `current` in `direction` until the page is complete.
void drawPage(console::Console& con, LogViewer& viewer);

// The navigation operations: each clears the window, sets the state and draws a whole page.
void showLastPage(console::Console& con, LogViewer& viewer);
void showFirstPage(console::Console& con, LogViewer& viewer);
void pageUp(console::Console& con, LogViewer& viewer);
void pageDown(console::Console& con, LogViewer& viewer);
void stepUp(console::Console& con, LogViewer& viewer);
void stepDown(console::Console& con, LogViewer& viewer);

}  // namespace driftlog
