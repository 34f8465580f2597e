#include "console/files.h"
#include "console/keys.h"
#include "console/runtime.h"
#include "console/screen.h"
#include "console/text.h"
#include "driftlog/driftlog.h"
#include "driftlog/entry_window.h"
#include "driftlog/log_record.h"

namespace driftlog {

using console::Console;

namespace {

void printBanner(Console& con) {
  console::printText(con, bannerHead);
  console::printText(con, versionText);
  console::printLine(con, makerNotice);
}

// Any error while the log is tested lands here, whatever it was.
void missingLog(Console& con) {
  console::beep(con);
  console::printLine(con, missingLogMessage);
  console::endProgram(con);
}

// Inlined, as in a run that never follows it has one caller. endProgram closes the log.
[[noreturn, gnu::always_inline]] inline void exitViewer(Console& con) {
  console::locate(con, 25, 1);
  // The line end on row 25 scrolls the page up one row and leaves the cursor on row 23.
  console::printLine(con, console::spaces(con, 79));
  console::endProgram(con);
}

using namespace console::keys;

// The navigation keys by scan code, compared in this order.
struct KeyAction {
  console::Byte scanCode;
  void (*operation)(Console&, LogViewer&);
};
constexpr KeyAction keyTable[] = {
    {pageUpKey.plain, pageUp},   {pageDownKey.plain, pageDown}, {upKey.plain, stepUp},
    {downKey.plain, stepDown},   {endKey.plain, showLastPage},  {homeKey.plain, showFirstPage},
    {endKey.ctrl, showLastPage}, {homeKey.ctrl, showFirstPage},
};

// Runs the navigation operation of an extended key's scan code; false when it has none.
bool navigate(Console& con, LogViewer& viewer, console::Byte scanCode) {
  for (const KeyAction& action : keyTable) {
    if (action.scanCode == scanCode) {
      action.operation(con, viewer);
      return true;
    }
  }
  return false;
}

// The log's length looked at again (the viewer's hosted --follow): the records are counted
// again when it has changed, as a fresh start would count them. A longer log is shown from its
// new end when the end-of-file marker is on the page, as it is after start-up; otherwise the
// page stays until a key moves it. A shorter log keeps the page while its entries are all
// still there, and shows the last page once they are not. True when the page was drawn again.
bool followLog(Console& con, LogViewer& viewer) {
  EntryWindow& w = viewer.window;
  const int64_t count = console::fileLength(con, 1) / recordLength;
  if (count == w.recordCount) return false;
  const bool endShown = w.bottomEntry >= w.lastIndex;
  w.recordCount = count;
  w.lastIndex = count + 1;
  if (!endShown && w.bottomEntry <= count) return false;
  showLastPage(con, viewer);
  return true;
}

// The run, with or without following the log: two instances, so that a program that never
// follows (the DOS one) links none of it.
template <bool follow>
[[noreturn, gnu::always_inline]] inline void runViewer(Console& con) {
  printBanner(con);
  console::setErrorTrap(con, missingLog);
  console::openForReading(con, logFileName, 1);
  console::closeAllFiles(con);
  console::clearErrorTrap(con);
  console::clearWindow(con);
  printBanner(con);
  // The log must still exist: the viewer never creates it.
  console::openRecordFile(con, logFileName, 1, recordLength, console::RecordOpen::MustExist);

  LogViewer viewer;
  EntryWindow& w = viewer.window;
  w.recordCount = console::fileLength(con, 1) / recordLength;
  w.firstIndex = 0;
  w.lastIndex = w.recordCount + 1;
  w.topRow = 4;
  w.bottomRow = 21;
  console::setPrintWindow(con, w.topRow - 1, w.bottomRow + 2);
  showLastPage(con, viewer);

  for (;;) {
    console::locate(con, 25, 1);
    console::printText(con, keyPrompt);
    for (;;) {
      const console::Text key = console::readKey(con);
      if (key.empty()) {
        if constexpr (follow) {
          if (followLog(con, viewer)) break;
        }
        continue;
      }
      if (key[0] != 0) {
        if (key[0] == escCharacter) exitViewer(con);
        continue;
      }
      if (navigate(con, viewer, key[key.length() - 1])) break;
    }
  }
}

}  // namespace

void driftlogMain(Console& con) {
  runViewer<false>(con);
}

void driftlogFollowing(Console& con) {
  runViewer<true>(con);
}

}  // namespace driftlog
