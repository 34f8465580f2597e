// Whole runs of the viewer in-process: real log files in a temporary directory, scripted keys,
// and the full 25-row screen compared after each key.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "console/screen.h"
#include "driftlog/driftlog.h"
#include "driftlog/entry_window.h"
#include "tests/unit/driftlog/driftlog_support.h"

namespace {

using driftlog_test::banner;
using driftlog_test::endMarker;
using driftlog_test::key;
using driftlog_test::log;
using driftlog_test::prompt;
using driftlog_test::screen;
using driftlog_test::startMarker;
using driftlog_test::viewerScreen;
using testing_support::TempDir;
using testing_support::TestPlatform;

struct ViewerRun {
  std::vector<std::string> waits;  // the screen at each key wait: [0] is the first page
  std::string last;                // the screen after the program ended
  int status = -1;
  int bells = 0;
  int cursorRow = 0, cursorColumn = 0;
};

// Runs the viewer in `dir` with these keys (names as in driftlog_support.h); then Esc.
ViewerRun runViewer(const std::vector<std::string>& keys,
                    const std::function<void(int poll)>& atPoll = {}) {
  TestPlatform tp;
  ViewerRun run;
  for (const std::string& k : keys)
    tp.pushKey(key(k));
  int poll = 0;
  tp.onPoll = [&] {
    run.waits.push_back(tp.dump());
    if (atPoll) atPoll(poll);
    ++poll;
  };
  run.status = tp.run(driftlog::driftlogMain);
  run.last = tp.dump();
  run.bells = tp.bells;
  run.cursorRow = console::cursorRow(tp.con);
  run.cursorColumn = console::cursorColumn(tp.con);
  return run;
}

// "1993/05/17 14:MM:00.00 Killed." for minute m.
std::string killedAt(int m) {
  char text[64];
  std::snprintf(text, sizeof text, "1993/05/17 %02d:%02d:00.00 Killed.", 14 + m / 60, m % 60);
  return text;
}

// The description of n one-row Killed records, one minute apart from 14:01.
std::string killedRecords(int n) {
  std::string description;
  for (int m = 1; m <= n; ++m) {
    char line[64];
    std::snprintf(line, sizeof line, "1993-05-17 %02d:%02d:00.00 killed\n", 14 + m / 60, m % 60);
    description += line;
  }
  return description;
}

// The log of n such records.
std::string killedLog(int n) {
  return log(killedRecords(n));
}

// The page of the three-record log that shows it whole, its start marker in row `top`.
std::map<int, std::string> threeKilledFrom(int top) {
  return {{top, startMarker},
          {top + 2, killedAt(1)},
          {top + 3, killedAt(2)},
          {top + 4, killedAt(3)},
          {top + 6, endMarker}};
}

const std::string oneRecord = "1993-05-17 14:03:22.45 killed\n";
const std::string oneRow = "1993/05/17 14:03:22.45 Killed.";

TEST(ViewerRecordCount, LogsWithoutWholeRecordsShowOnlyTheMarkers) {
  for (size_t bytes : {0, 1, 26}) {
    TempDir dir;
    dir.write("driftfix.log", log(oneRecord).substr(0, bytes));
    const ViewerRun run = runViewer({});
    EXPECT_EQ(run.waits[0], viewerScreen({{20, startMarker}, {23, endMarker}})) << bytes;
  }
}

TEST(ViewerRecordCount, BytesBehindTheLastWholeRecordAreIgnored) {
  struct {
    std::string bytes;
    std::map<int, std::string> page;
  } cases[] = {
      {log(oneRecord + "bytes ff"), {{19, startMarker}, {21, oneRow}, {23, endMarker}}},
      {log(oneRecord + oneRecord),
       {{18, startMarker}, {20, oneRow}, {21, oneRow}, {23, endMarker}}},
      {log(oneRecord + oneRecord + "bytes 04"),
       {{18, startMarker}, {20, oneRow}, {21, oneRow}, {23, endMarker}}},
  };
  for (const auto& c : cases) {
    TempDir dir;
    dir.write("driftfix.log", c.bytes);
    EXPECT_EQ(runViewer({}).waits[0], viewerScreen(c.page)) << c.bytes.size() << " bytes";
  }
}

TEST(ViewerPages, ThreeOneRowRecordsWithEndAndHome) {
  TempDir dir;
  dir.write("driftfix.log", killedLog(3));
  const ViewerRun run = runViewer({"Home", "End", "CtrlHome", "CtrlEnd"});
  const std::string last = viewerScreen(threeKilledFrom(17));
  const std::string first = viewerScreen(threeKilledFrom(3));
  ASSERT_EQ(run.waits.size(), 5u);
  EXPECT_EQ(run.waits[0], last);
  EXPECT_EQ(run.waits[1], first);
  EXPECT_EQ(run.waits[2], last);
  EXPECT_EQ(run.waits[3], first);
  EXPECT_EQ(run.waits[4], last);
  EXPECT_EQ(run.status, 0);
}

TEST(ViewerPages, PgUpAndPgDnAtBothEnds) {
  TempDir dir;
  dir.write("driftfix.log", killedLog(3));
  const ViewerRun run = runViewer({"PgDn", "PgDn", "PgUp", "PgUp", "PgUp", "PgDn"});
  const std::string endAlone = viewerScreen({{4, endMarker}});
  const std::string startAlone = viewerScreen({{22, startMarker}});
  ASSERT_EQ(run.waits.size(), 7u);
  EXPECT_EQ(run.waits[1], endAlone);  // PgDn right after start-up
  EXPECT_EQ(run.waits[2], endAlone);  // and again
  // PgUp from the lone end marker: the page that ends with it.
  EXPECT_EQ(run.waits[3], run.waits[0]);
  EXPECT_EQ(run.waits[4], startAlone);  // the top entry was the start marker
  EXPECT_EQ(run.waits[5], startAlone);
  // PgDn from the lone start marker: the page that begins with it.
  EXPECT_EQ(run.waits[6], viewerScreen(threeKilledFrom(3)));
}

TEST(ViewerPages, PagesOfALongLogShareOneEntry) {
  TempDir dir;
  dir.write("driftfix.log", killedLog(40));
  const ViewerRun run = runViewer({"PgUp", "PgUp", "PgDn"});
  std::map<int, std::string> last = {{23, endMarker}};
  for (int r = 4; r <= 21; ++r)
    last[r] = killedAt(r + 19);  // records 23..40
  EXPECT_EQ(run.waits[0], viewerScreen(last));
  std::map<int, std::string> previous;
  for (int r = 4; r <= 23; ++r)
    previous[r] = killedAt(r);  // records 4..23, 23 shared
  EXPECT_EQ(run.waits[1], viewerScreen(previous));
  // PgUp again: records 1..4 end the page, the start marker above them.
  std::map<int, std::string> first;
  first[18] = startMarker;
  for (int n = 1; n <= 4; ++n)
    first[19 + n] = killedAt(n);
  EXPECT_EQ(run.waits[2], viewerScreen(first));
  // PgDn: the page that begins with the previous page's bottom entry, record 4.
  std::map<int, std::string> down;
  for (int r = 3; r <= 21; ++r)
    down[r] = killedAt(r + 1);
  EXPECT_EQ(run.waits[3], viewerScreen(down));
}

std::string fixture(const std::string& name) {
  const std::string dir =
      std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "fixtures" /
      "driftlog";
  std::ifstream in(dir + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The mixed log: every height, two invisible records (3 and 9), all of it fits one page.
class MixedLog : public ::testing::Test {
 protected:
  void SetUp() override { dir.write("driftfix.log", log(fixture("mixed.txt"))); }
  TempDir dir;
};

// The rows of the mixed log's entries, records 1 to 13 (3 and 9 show nothing), from row `top` down.
std::map<int, std::string> mixedEntriesFrom(int top) {
  const std::string indent(23, ' ');
  const std::string rows[] = {
      "1993/05/17 14:01:00.00 Killed.",
      "1993/05/17 14:02:00.00 All Driftfix functions enabled.",
      indent + "Driftfix was inactive for   2.00 hours.",
      "1993/05/17 14:04:00.00=Time set by \"CLOCK___\"; Was 14:00:00.00; Error=  -240.00",
      indent + "First time set. Corrections unchanged.",
      "1993/05/17 14:05:00.00 All Driftfix functions disabled.",
      "1993/05/17 14:06:00.00 Started Driftfix v 2.58;           Cool adjust=    +1.50",
      indent + "Driftfix was inactive for   0.50 hour.",
      "1993/05/17 14:07:00.00",
      "1993/05/17 14:08:00.00 Date set by \"CLOCK___\"; Driftfix v 2.58, SN 1200345.",
      "1993/05/17 14:10:00.00 Routine normalizing CMOS adjust=  +0.25",
      "1993/05/17 14:11:00.00 Initialize corrections: Warm=    +12.34,  Cool=    -5.67",
      "1993/05/17 14:12:00.00 Killed.",
  };
  std::map<int, std::string> page;
  for (const std::string& row : rows)
    page[top++] = row;
  return page;
}

TEST_F(MixedLog, FirstPageAndHomeMatchTheirScreens) {
  const ViewerRun run = runViewer({"Home", "End"});
  EXPECT_EQ(run.waits[0], fixture("mixed_end.screen"));
  EXPECT_EQ(run.waits[1], fixture("mixed_home.screen"));
  EXPECT_EQ(run.waits[2], fixture("mixed_end.screen"));
}

// Up on the upward first page moves the bottom entry back one at a time; an invisible anchor
// draws the same page as the entry before it; the start marker alone ends the walk.
TEST_F(MixedLog, UpRepeatedOnAnUpwardPage) {
  const ViewerRun run = runViewer(std::vector<std::string>(15, "Up"));
  ASSERT_EQ(run.waits.size(), 16u);
  const std::string startAlone = viewerScreen({{22, startMarker}});
  for (int k = 1; k <= 13; ++k) {
    const int anchor = 13 - k;
    if (anchor == 8 || anchor == 2) {
      EXPECT_EQ(run.waits[k], run.waits[k - 1]) << "anchor " << anchor << " after invisible";
    } else {
      EXPECT_NE(run.waits[k], run.waits[k - 1]) << "anchor " << anchor;
    }
  }
  std::map<int, std::string> upward = mixedEntriesFrom(11);
  upward[9] = startMarker;
  EXPECT_EQ(run.waits[1], viewerScreen(upward));
  EXPECT_EQ(run.waits[12],
            viewerScreen({{21, startMarker}, {23, "1993/05/17 14:01:00.00 Killed."}}));
  EXPECT_EQ(run.waits[13], startAlone);
  EXPECT_EQ(run.waits[14], startAlone);
  EXPECT_EQ(run.waits[15], startAlone);
}

TEST_F(MixedLog, DownRepeatedOnADownwardPage) {
  std::vector<std::string> keys = {"Home"};
  for (int i = 0; i < 15; ++i)
    keys.push_back("Down");
  const ViewerRun run = runViewer(keys);
  ASSERT_EQ(run.waits.size(), 17u);
  // waits[1 + t] shows the page whose top entry is t.
  for (int t = 1; t <= 13; ++t) {
    if (t == 4 || t == 10) {
      EXPECT_EQ(run.waits[1 + t], run.waits[t]) << "top " << t << " after invisible";
    } else {
      EXPECT_NE(run.waits[1 + t], run.waits[t]) << "top " << t;
    }
  }
  EXPECT_EQ(run.waits[13], viewerScreen({{3, "1993/05/17 14:12:00.00 Killed."}, {5, endMarker}}));
  const std::string endAlone = viewerScreen({{4, endMarker}});
  EXPECT_EQ(run.waits[14], endAlone);
  EXPECT_EQ(run.waits[15], endAlone);
  EXPECT_EQ(run.waits[16], endAlone);
}

// Up and Down keep the direction of the page they start from.
TEST_F(MixedLog, StepsKeepTheDirection) {
  const ViewerRun run =
      runViewer({"Down", "Home", "Up", "Down", "Down", "Up", "End", "Up", "Up", "Down"});
  EXPECT_EQ(run.waits[1], run.waits[0]);  // Down on the upward page ending with the end marker
  EXPECT_EQ(run.waits[3], run.waits[2]);  // Up on the downward page starting with the start marker
  std::map<int, std::string> downward = mixedEntriesFrom(3);
  downward[17] = endMarker;
  EXPECT_EQ(run.waits[4], viewerScreen(downward));
  EXPECT_EQ(run.waits[6], run.waits[4]);   // Down, Up: back to top entry 1
  EXPECT_EQ(run.waits[10], run.waits[8]);  // End, Up, Up, Down: back to the page after one Up
}

// A full upward page whose bottom entry has two rows: Up gives 20 one-row entries.
TEST(ViewerPages, UpOnAFullPageWithATwoRowBottomEntry) {
  TempDir dir;
  dir.write("driftfix.log",
            log(killedRecords(40) +
                "1993-05-17 14:41:00.00 enabled c=90\n1993-05-17 14:42:00.00 killed\n"));
  const ViewerRun run = runViewer({"Up", "Up", "Up"});
  std::map<int, std::string> full = {
      {22, "1993/05/17 14:41:00.00 All Driftfix functions enabled."},
      {23, std::string(23, ' ') + "Driftfix was inactive for   0.50 hour."}};
  for (int r = 4; r <= 21; ++r)
    full[r] = killedAt(r + 19);  // records 23..40
  EXPECT_EQ(run.waits[2], viewerScreen(full));
  std::map<int, std::string> next;
  for (int r = 4; r <= 23; ++r)
    next[r] = killedAt(r + 17);  // records 21..40
  EXPECT_EQ(run.waits[3], viewerScreen(next));
}

// Keys without an action change nothing and do not print the prompt again: a mark written over
// the prompt while the viewer waits survives them.
TEST_F(MixedLog, IgnoredKeysChangeNothing) {
  TestPlatform tp;
  for (const char* k : {"a", "Enter", "F1", "CtrlPgUp", "\x01", "Up"})
    tp.pushKey(key(k));
  std::vector<std::string> rows25;
  std::string pageBefore, pageAfterIgnored;
  int poll = 0;
  tp.onPoll = [&] {
    if (poll == 0) {
      pageBefore = tp.dump();
      console::locate(tp.con, 25, 1);
      console::printText(tp.con, "MARK");
    }
    if (poll == 5) pageAfterIgnored = tp.dump();
    rows25.push_back(tp.row(25));
    ++poll;
  };
  EXPECT_EQ(tp.run(driftlog::driftlogMain), 0);
  const std::string marked = "MARK" + prompt.substr(4);
  ASSERT_GE(rows25.size(), 7u);
  for (int i = 1; i <= 5; ++i)
    EXPECT_EQ(rows25[i], marked) << "after ignored key " << i;
  EXPECT_EQ(rows25[6], prompt);  // Up drew a page and printed the prompt again
  std::string expected = pageBefore;
  expected.replace(expected.rfind(prompt), 4, "MARK");
  EXPECT_EQ(pageAfterIgnored, expected);
}

// Esc: the page moves up one row and loses its top row; rows 23 to 25 are blank.
TEST_F(MixedLog, EscEndsWithThePageMovedUp) {
  const ViewerRun run = runViewer({"Home"});
  std::string expected;
  std::vector<std::string> rows;
  {
    std::string home = fixture("mixed_home.screen");
    size_t start = 0;
    for (int r = 1; r <= 25; ++r) {
      const size_t end = home.find('\n', start);
      rows.push_back(home.substr(start, end - start));
      start = end + 1;
    }
  }
  std::map<int, std::string> last = {{1, banner}};
  for (int r = 3; r <= 22; ++r)
    last[r] = rows[static_cast<size_t>(r)];  // old row r + 1
  EXPECT_EQ(run.last, screen(last));
  EXPECT_EQ(run.cursorRow, 23);
  EXPECT_EQ(run.cursorColumn, 1);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.bells, 0);
}

TEST(ViewerMissingLog, MessageBelowTheBannerAndNothingCreated) {
  auto expectMissing = [](const char* what) {
    const ViewerRun run = runViewer({"Home"});
    EXPECT_EQ(
        run.last,
        screen({{1, banner}, {2, "Driftlog: ** DRIFTFIX.LOG is not in the current directory. **"}}))
        << what;
    EXPECT_EQ(run.status, 0) << what;
    EXPECT_EQ(run.bells, 1) << what;
    EXPECT_TRUE(run.waits.empty()) << what;  // no key was read
  };
  {
    TempDir dir;
    expectMissing("no file");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  }
  {
    TempDir dir;
    std::filesystem::create_directory(dir.path() + "/DriftFix.Log");
    expectMissing("a directory");
  }
  {
    TempDir dir;
    ASSERT_EQ(mkfifo((dir.path() + "/driftfix.log").c_str(), 0600), 0);
    expectMissing("a FIFO");
  }
  if (geteuid() != 0) {
    TempDir dir;
    dir.write("driftfix.log", log(oneRecord));
    std::filesystem::permissions(dir.path() + "/driftfix.log", std::filesystem::perms::none);
    expectMissing("an unreadable file");
  }
}

TEST(ViewerLogName, FoundWithoutRegardToCase) {
  for (const char* name : {"DRIFTFIX.LOG", "DriftFix.Log"}) {
    TempDir dir;
    dir.write(name, log(oneRecord));
    const ViewerRun run = runViewer({});
    EXPECT_EQ(run.waits[0], viewerScreen({{19, startMarker}, {21, oneRow}, {23, endMarker}}))
        << name;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << name;
  }
}

// A file system that removes the log after the existence test, before the record open.
class VanishingLog final : public console::FileSystem {
 public:
  console::FileStatus open(console::TextView name, console::FileAccess access, bool create,
                           int& handle) override {
    if (++opens == 2) std::filesystem::remove("driftfix.log");
    return real.open(name, access, create, handle);
  }
  console::FileStatus length(int h, int64_t& bytes) override { return real.length(h, bytes); }
  console::FileStatus read(int h, int64_t offset, console::Byte* buffer, int count,
                           int& got) override {
    return real.read(h, offset, buffer, count, got);
  }
  void close(int h) override { real.close(h); }
  int opens = 0;
  hosted::PosixFileSystem real;
};

// The log vanished between the test and the open: the untrapped error ends the program and no
// empty log is created in its place.
TEST(ViewerMissingLog, LogRemovedBeforeTheRecordOpenIsNotCreated) {
  TempDir dir;
  dir.write("driftfix.log", log(oneRecord));
  TestPlatform tp;
  VanishingLog files;
  console::Console con(console::Platform{tp, tp, files, tp, tp});
  int status = -1;
  try {
    driftlog::driftlogMain(con);
  } catch (const hosted::ProgramEnd& end) {
    status = end.status;
  }
  EXPECT_EQ(status, 0);
  EXPECT_EQ(tp.row(1), banner);
  EXPECT_NE(tp.dump().find("File not found"), std::string::npos) << tp.dump();
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// The log changes under the viewer: the record count stays, missing bytes read as zeros.
TEST(ViewerChangingLog, TruncatedAndExtendedWhileShown) {
  // Record 2 keeps its year, date and minute; its other bytes, and all of record 3, read as 0.
  const std::string partRow =
      "1993/05/17 00:02:00.00 Initialize corrections: Warm=     +0.00,  Cool=    +0.00";
  const std::string zeroRow =
      "   0/00/00 00:00:00.00 Initialize corrections: Warm=     +0.00,  Cool=    +0.00";
  {
    TempDir dir;
    dir.write("driftfix.log", killedLog(3));
    const ViewerRun run = runViewer({"Home", "End"}, [&](int poll) {
      if (poll == 0) std::filesystem::resize_file(dir.path() + "/driftfix.log", 27 + 5);
    });
    EXPECT_EQ(
        run.waits[1],
        viewerScreen(
            {{3, startMarker}, {5, killedAt(1)}, {6, partRow}, {7, zeroRow}, {9, endMarker}}));
    EXPECT_EQ(run.status, 0);
  }
  {
    TempDir dir;
    dir.write("driftfix.log", killedLog(3));
    const ViewerRun run = runViewer({"End", "PgDn"}, [&](int poll) {
      if (poll == 0) dir.write("driftfix.log", killedLog(30));
    });
    EXPECT_EQ(run.waits[1], run.waits[0]);  // still three records
    EXPECT_EQ(run.waits[2], viewerScreen({{4, endMarker}}));
  }
}

// A page's records come from one read of the log, read afresh at every key: a record rewritten
// between two keys shows at the next one.
TEST(ViewerPageRead, OneReadAPageAndAChangeShowsAtTheNextKey) {
  TempDir dir;
  dir.write("driftfix.log", killedLog(40));
  TestPlatform tp;
  for (const char* k : {"PgUp", "End", "Home"})
    tp.pushKey(key(k));
  std::vector<int> reads;
  std::vector<std::string> waits;
  tp.onPoll = [&] {
    reads.push_back(tp.files.reads);
    waits.push_back(tp.dump());
    // Before the second key (End): record 40 becomes a Disabled record of the same time.
    if (waits.size() == 2) {
      std::string bytes = killedLog(40);
      bytes[39 * 27 + 8] = 5;
      dir.write("driftfix.log", bytes);
    }
  };
  EXPECT_EQ(tp.run(driftlog::driftlogMain), 0);
  ASSERT_EQ(reads.size(), 4u);
  // Each page is one read, the first one's included.
  EXPECT_EQ(reads[0], 1);
  EXPECT_EQ(reads[1] - reads[0], 1);
  EXPECT_EQ(reads[2] - reads[1], 1);
  EXPECT_EQ(reads[3] - reads[2], 1);
  const std::string killed40 = killedAt(40);
  const std::string disabled40 = killed40.substr(0, 22) + " All Driftfix functions disabled.";
  EXPECT_NE(waits[0].find(killed40 + "\n"), std::string::npos);
  EXPECT_EQ(waits[2].find(killed40 + "\n"), std::string::npos);
  EXPECT_NE(waits[2].find(disabled40 + "\n"), std::string::npos);
}

// A block read that fails: the page is drawn record by record as without the block, so the
// records before the failing one show and the failure ends the program with its report there.
TEST(ViewerPageRead, AReadErrorInsideTheBlockShowsAtItsRecord) {
  TempDir dir;
  dir.write("driftfix.log", killedLog(30));
  TestPlatform tp;
  const int64_t bad = 27 * 27 + 3;  // a byte of record 28
  tp.files.failRead = [&](int64_t offset, int count) {
    return offset <= bad && bad < offset + count;
  };
  EXPECT_EQ(tp.run(driftlog::driftlogMain), 0);
  // The last page upward: the end marker on rows 22-23, records 30 and 29 above it; the
  // error's line then starts on the row below the cursor, over record 30's text.
  EXPECT_EQ(tp.row(20), "1993/05/17 14:29:00.00 Killed.");
  EXPECT_EQ(tp.row(21), "Device I/O error:00.00 Killed.");
  EXPECT_EQ(tp.row(19), "");
  std::string rows;
  for (int r = 1; r <= 25; ++r)
    rows += tp.row(r) + "\n";
  EXPECT_EQ(rows.find("14:28:00.00"), std::string::npos) << rows;
  EXPECT_EQ(rows.find("14:27:00.00"), std::string::npos) << rows;
}

// placeEntry: a downward page stacks each entry below the one before; an upward page puts each
// entry above it and leaves previousHeight alone; only a direction of exactly -1 is upward.
TEST(PlaceEntry, RowsOfDownwardAndUpwardPages) {
  struct Step {
    int16_t height;
    int row, previousHeight;
  };
  struct {
    int direction, startRow, startPrevious;
    std::vector<Step> steps;
  } cases[] = {
      {1, 3, 0, {{2, 3, 2}, {1, 5, 1}, {2, 6, 2}}},
      {-1, 24, 7, {{2, 22, 7}, {1, 21, 7}, {1, 20, 7}}},
      {0, 3, 0, {{2, 3, 2}, {1, 3, 1}}},  // row + 0 x previousHeight
      {2, 3, 0, {{2, 3, 2}, {1, 7, 1}}},  // row + 2 x previousHeight
      {-2, 10, 0, {{2, 10, 2}, {1, 6, 1}}},
  };
  for (const auto& c : cases) {
    TestPlatform tp;
    console::setPrintWindow(tp.con, 3, 23);
    driftlog::EntryWindow w;
    w.direction = c.direction;
    w.row = c.startRow;
    w.previousHeight = c.startPrevious;
    for (const Step& s : c.steps) {
      driftlog::placeEntry(tp.con, w, s.height);
      EXPECT_EQ(w.row, s.row) << "direction " << c.direction << " height " << s.height;
      EXPECT_EQ(w.previousHeight, s.previousHeight) << "direction " << c.direction;
      EXPECT_EQ(console::cursorRow(tp.con), s.row);
      EXPECT_EQ(console::cursorColumn(tp.con), 1);
    }
    EXPECT_EQ(tp.dump(), screen({})) << "placeEntry prints nothing";
  }
}

// While the viewer waits, the cursor stands right behind the prompt, in row 25, column 77.
TEST(ViewerKeyLoop, CursorBehindThePromptWhileWaiting) {
  TempDir dir;
  dir.write("driftfix.log", killedLog(3));
  TestPlatform tp;
  for (const char* k : {"Home", "x", "PgDn"})
    tp.pushKey(key(k));
  std::vector<std::pair<int, int>> cursors;
  tp.onPoll = [&] {
    cursors.emplace_back(console::cursorRow(tp.con), console::cursorColumn(tp.con));
  };
  EXPECT_EQ(tp.run(driftlog::driftlogMain), 0);
  ASSERT_EQ(cursors.size(), 4u);
  for (const auto& [row, column] : cursors) {
    EXPECT_EQ(row, 25);
    EXPECT_EQ(column, 77);
  }
}

}  // namespace
