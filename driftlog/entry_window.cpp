/*
 * Builds a page by walking the log from one anchor entry until the rows of the window or the
 * entries of the log run out. Each navigation function clears the window, takes its anchor from
 * the log's ends or from what the previous page left in EntryWindow, and passes it to buildUpward
 * or buildDownward. These reset the row state before drawPage loops over drawEntry. The direction,
 * topEntry and bottomEntry outlive the page, because the next key starts from them.
 */
#include "driftlog/entry_window.h"

#include "console/screen.h"
#include "driftlog/entry.h"

namespace driftlog {

using console::Console;

// Upward, the entry's own height is taken off first: from row 24 a two-row entry starts on row 22
// and fills 22 and 23. Downward, the row advances by the height of the entry above, so
// previousHeight must be 0 for the first one.
void placeEntry(Console& con, EntryWindow& w, int16_t height) {
  if (w.direction == -1) {
    w.row = w.row + height * w.direction;
  } else {
    w.row = w.row + w.direction * w.previousHeight;
    w.previousHeight = height;
  }
  console::locate(con, w.row, 1);
}

namespace {

int64_t clamp(const EntryWindow& w, int64_t x) {
  if (x < w.firstIndex) return w.firstIndex;
  if (x > w.lastIndex) return w.lastIndex;
  return x;
}

}  // namespace

void drawPage(Console& con, LogViewer& viewer) {
  EntryWindow& w = viewer.window;
  viewer.block.refresh();
  for (;;) {
    w.current = clamp(w, w.current);
    drawEntry(con, viewer, w.current);
    if (w.direction == -1) {
      w.topEntry = w.current;
    } else {
      w.bottomEntry = w.current;
    }
    w.current = w.current + w.direction;
    w.windowFull = false;
    w.logEndReached = false;
    if (w.direction == -1) {
      // An entry starting on row 5 leaves rows 3 and 4 free for another of two rows; one starting
      // on row 4 leaves only row 3, so the page ends there.
      if (w.row <= w.topRow) w.windowFull = true;
      if (w.current < w.firstIndex) {
        w.logEndReached = true;
        w.current = w.firstIndex;
      }
    } else {
      if (w.row >= w.bottomRow) w.windowFull = true;
      if (w.current > w.lastIndex) {
        w.logEndReached = true;
        w.current = w.lastIndex;
      }
    }
    if (w.windowFull || w.logEndReached) return;
  }
}

namespace {

// An upward page ends its anchor on row 23; a downward page starts its anchor on row 3.
void buildUpward(Console& con, LogViewer& viewer, int64_t anchor) {
  EntryWindow& w = viewer.window;
  w.direction = -1;
  w.row = w.bottomRow + 3;
  w.current = anchor;
  w.bottomEntry = w.current;
  drawPage(con, viewer);
}

void buildDownward(Console& con, LogViewer& viewer, int64_t anchor) {
  EntryWindow& w = viewer.window;
  w.direction = 1;
  w.row = w.topRow - 1;
  w.previousHeight = 0;
  w.current = anchor;
  w.topEntry = w.current;
  drawPage(con, viewer);
}

}  // namespace

void showLastPage(Console& con, LogViewer& viewer) {
  console::clearWindow(con);
  buildUpward(con, viewer, viewer.window.lastIndex);
}

void showFirstPage(Console& con, LogViewer& viewer) {
  console::clearWindow(con);
  buildDownward(con, viewer, viewer.window.firstIndex);
}

// The old top entry becomes the new bottom one, so successive pages share an entry.
void pageUp(Console& con, LogViewer& viewer) {
  console::clearWindow(con);
  buildUpward(con, viewer, viewer.window.topEntry);
}

void pageDown(Console& con, LogViewer& viewer) {
  console::clearWindow(con);
  buildDownward(con, viewer, viewer.window.bottomEntry);
}

namespace {

// Up and Down move the anchor by one entry and keep the direction in which the previous page
// was built: an upward page's bottom entry, a downward page's top entry.
void stepBy(Console& con, LogViewer& viewer, int step) {
  const EntryWindow& w = viewer.window;
  console::clearWindow(con);
  if (w.direction == -1) {
    buildUpward(con, viewer, clamp(w, w.bottomEntry + step));
  } else {
    buildDownward(con, viewer, clamp(w, w.topEntry + step));
  }
}

}  // namespace

void stepUp(Console& con, LogViewer& viewer) {
  stepBy(con, viewer, -1);
}

void stepDown(Console& con, LogViewer& viewer) {
  stepBy(con, viewer, 1);
}

}  // namespace driftlog
