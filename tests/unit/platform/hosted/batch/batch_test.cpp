// The one-shot modes for scripts: driftlog --text against the screens that page through a log,
// and ramscope --dump against the simulated chips' registers.
#include "platform/hosted/batch/batch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "driftlog/driftlog.h"
#include "platform/hosted/batch/log_records.h"
#include "platform/hosted/cmos/cmos_choice.h"
#include "platform/hosted/cmos/simulated_bus.h"
#include "tests/support/cmos_fixture.h"
#include "tests/unit/driftlog/driftlog_support.h"

namespace {

using testing_support::TempDir;
using testing_support::TestPlatform;

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

// The text that writeLogText writes in the current directory, and its status.
struct TextRun {
  int status = -1;
  std::vector<std::string> lines;
  std::string stderrText;
};
TextRun logText() {
  TextRun run;
  std::FILE* out = std::tmpfile();
  testing::internal::CaptureStderr();
  run.status = hosted::writeLogText(out);
  run.stderrText = testing::internal::GetCapturedStderr();
  std::rewind(out);
  std::string text;
  for (int c; (c = std::fgetc(out)) != EOF;)
    text += static_cast<char>(c);
  std::fclose(out);
  run.lines = linesOf(text);
  return run;
}

// The entry rows of the screens that Home and then PgDn show until the end of the log, joined:
// each page's rows 3-23 without the markers and empty rows, the entries that a page shares
// with the one before it taken once.
std::vector<std::string> pagedRows() {
  TestPlatform tp;
  tp.pushKey(driftlog_test::key("Home"));
  for (int i = 0; i < 40; ++i)
    tp.pushKey(driftlog_test::key("PgDn"));
  std::vector<std::vector<std::string>> pages;
  tp.onPoll = [&] {
    std::vector<std::string> rows;
    for (int r = 3; r <= 23; ++r) {
      const std::string row = tp.rowUtf8(r);
      if (!row.empty() && row != driftlog_test::startMarker && row != driftlog_test::endMarker) {
        rows.push_back(row);
      }
    }
    pages.push_back(rows);
  };
  tp.run(driftlog::driftlogMain);
  std::vector<std::string> joined;
  for (size_t p = 1; p < pages.size(); ++p) {  // pages[0] is the first page, the log's end
    const std::vector<std::string>& page = pages[p];
    // The longest end of what is joined that the page begins with.
    size_t overlap = std::min(joined.size(), page.size());
    while (overlap > 0 && !std::equal(page.begin(), page.begin() + static_cast<long>(overlap),
                                      joined.end() - static_cast<long>(overlap))) {
      --overlap;
    }
    joined.insert(joined.end(), page.begin() + static_cast<long>(overlap), page.end());
  }
  return joined;
}

TEST(LogText, TheSampleLogIsTheRowsOfItsScreensJoined) {
  const char* source = std::getenv("TEST_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  std::ifstream sample(std::string(source) + "/examples/DRIFTFIX.LOG", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(sample)), {});
  ASSERT_GT(bytes.size(), 27u * 40);
  TempDir dir;
  dir.write("DRIFTFIX.LOG", bytes);
  const TextRun run = logText();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.stderrText, "");
  const std::vector<std::string> rows = pagedRows();
  ASSERT_GT(rows.size(), 40u);
  EXPECT_EQ(run.lines, rows);
}

TEST(LogText, WideRowsStandWholeAndInvisibleEntriesGiveNoLine) {
  TempDir dir;
  dir.write("driftfix.log",
            driftlog_test::log("1993-05-17 14:03:22.45 init a=1234 long=2147483647\n"
                               "1993-05-17 14:03:22.45 startup b=3 a=1 c=2\n"
                               "1993-05-17 14:03:22.45 startup b=-1\n"
                               "1993-05-17 14:03:22.45 timeset long=2147483647 "
                               "c=1000 name=CLOCK\n"
                               "1993-05-17 14:03:22.45 kind=200\n"));
  const std::string stamp = "1993/05/17 14:03:22.45";
  const std::string indent(23, ' ');
  const TextRun run = logText();
  EXPECT_EQ(run.status, 0);
  const std::vector<std::string> expected = {
      stamp + " Initialize corrections: Warm=    +12.34,  Cool=%+21474836.47",
      stamp + "=Time set by \"CLOCK___\"; Was 65:13:57.12; Error=%+21337834.00",
      indent + "%1000% warm; Corrections: Warm=     +0.00,  Cool=    +0.00",
      stamp,
  };
  EXPECT_EQ(run.lines, expected);
  EXPECT_GT(run.lines[0].size(), 79u);
}

TEST(LogText, CellsThatARowSkipsAreBlankNotAnEarlierRowsText) {
  TempDir dir;
  // The serial's last five digits do not fit behind column 76, so they start on the next row.
  dir.write("driftfix.log",
            driftlog_test::log("1993-05-17 14:03:22.45 init a=1234 long=2147483647\n"
                               "raw 5fe214a9f51c175302b0bfd4527f37ed5e83c12b31000000000000\n"));
  const TextRun run = logText();
  ASSERT_EQ(run.lines.size(), 2u);
  EXPECT_EQ(run.lines[1],
            "%-7585/14/36 28:45:83.23 Date set by \"+1______\"; Driftfix v%142.07, SN 24301    "
            "84003.");
}

TEST(LogText, AMissingLogIsAnErrorAndNothingIsCreated) {
  TempDir dir;
  std::filesystem::create_directory("DRIFTFIX.LOG");
  const TextRun run = logText();
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.lines.empty());
  EXPECT_EQ(run.stderrText, "driftlog: DRIFTFIX.LOG: Is a directory\n");
  std::filesystem::remove("DRIFTFIX.LOG");
  const TextRun missing = logText();
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.stderrText, "driftlog: DRIFTFIX.LOG: No such file or directory\n");
  EXPECT_TRUE(std::filesystem::is_empty("."));
}

TEST(LogText, AnEmptyLogGivesNoLine) {
  TempDir dir;
  dir.write("driftfix.log", std::string(26, 'x'));
  const TextRun run = logText();
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.lines.empty());
}

// A log whose record n (from 1) holds n in its first four bytes and n % 251 in the rest.
std::string numberedLog(int records) {
  std::string bytes;
  for (int n = 1; n <= records; ++n) {
    std::string record(static_cast<size_t>(driftlog::recordLength), static_cast<char>(n % 251));
    for (int i = 0; i < 4; ++i)
      record[static_cast<size_t>(i)] = static_cast<char>((n >> (8 * i)) & 0xFF);
    bytes += record;
  }
  return bytes;
}

int numberIn(driftlog::RecordBytes bytes) {
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | bytes[3] << 24;
}

TEST(LogRecords, EveryRecordInOrderAcrossPiecesAndATrailingPartIgnored) {
  TempDir dir;
  dir.write("DRIFTFIX.LOG", numberedLog(10000) + "tail");
  hosted::LogRecords log;
  ASSERT_TRUE(log.open());
  EXPECT_EQ(log.count(), 10000);
  int64_t expected = 1;
  bool whole = true;
  EXPECT_TRUE(log.forEach([&](int64_t n, driftlog::RecordBytes bytes) {
    whole = whole && n == expected && numberIn(bytes) == n && bytes[26] == n % 251;
    ++expected;
    return true;
  }));
  EXPECT_TRUE(whole);
  EXPECT_EQ(expected, 10001);
  // A false from the caller stops the loop, which is no error.
  int seen = 0;
  EXPECT_TRUE(log.forEach([&](int64_t, driftlog::RecordBytes) { return ++seen < 3; }));
  EXPECT_EQ(seen, 3);
}

TEST(LogRecords, ALogCutShortUnderTheLoopStopsItWithAMessage) {
  TempDir dir;
  dir.write("DRIFTFIX.LOG", numberedLog(10000));
  hosted::LogRecords log;
  ASSERT_TRUE(log.open());
  int64_t last = 0;
  testing::internal::CaptureStderr();
  const bool read = log.forEach([&](int64_t n, driftlog::RecordBytes bytes) {
    if (n == 100) {
      EXPECT_EQ(::truncate("DRIFTFIX.LOG", 5000 * driftlog::recordLength), 0);
    }
    EXPECT_EQ(numberIn(bytes), n);  // never a record of zeros
    last = n;
    return true;
  });
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "driftlog: DRIFTFIX.LOG: shorter than when it was opened\n");
  EXPECT_FALSE(read);
  EXPECT_LT(last, 5000);
}

TEST(LogRecords, TrailingBytesAreThoseAtTheOpenNotOfAGrowingLog) {
  TempDir dir;
  dir.write("DRIFTFIX.LOG", numberedLog(3) + "ab");
  hosted::LogRecords log;
  ASSERT_TRUE(log.open());
  {
    std::ofstream grow("DRIFTFIX.LOG", std::ios::binary | std::ios::app);
    grow << numberedLog(2) << "xyz";
  }
  int seen = 0;
  EXPECT_TRUE(log.forEach([&](int64_t n, driftlog::RecordBytes bytes) {
    EXPECT_EQ(numberIn(bytes), n);
    return ++seen > 0;
  }));
  EXPECT_EQ(seen, 3);
  EXPECT_EQ(log.count(), 3);
  EXPECT_EQ(log.trailingBytes(), 2);
}

// The log of a run named on its command line: a path (its folder's DRIFTFIX.LOG not looked
// at), or "-" for stdin, here a pipe whose writer gives records in odd pieces.
TEST(LogRecords, ANamedLogAndAPipeOnStdin) {
  TempDir dir;
  dir.write("DRIFTFIX.LOG", numberedLog(5));
  dir.write("other.bin", numberedLog(7) + "tail");
  hosted::setLogOperand("other.bin");
  {
    hosted::LogRecords log;
    ASSERT_TRUE(log.open());
    EXPECT_EQ(log.count(), 7);
  }
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  const int savedStdin = ::dup(STDIN_FILENO);
  ::dup2(pipeEnds[0], STDIN_FILENO);
  ::close(pipeEnds[0]);
  const std::string bytes = numberedLog(9000) + "abcde";
  std::thread writer([&] {
    // Pieces that cut records anywhere, a pause now and then.
    for (size_t at = 0, piece = 1; at < bytes.size(); at += piece, piece = piece * 7 % 4093 + 1) {
      const size_t n = std::min(piece, bytes.size() - at);
      ASSERT_EQ(::write(pipeEnds[1], bytes.data() + at, n), static_cast<ssize_t>(n));
    }
    ::close(pipeEnds[1]);
  });
  hosted::setLogOperand("-");
  hosted::LogRecords log;
  ASSERT_TRUE(log.open());
  int64_t expected = 1;
  bool whole = true;
  EXPECT_TRUE(log.forEach([&](int64_t n, driftlog::RecordBytes record) {
    whole = whole && n == expected++ && numberIn(record) == n;
    return true;
  }));
  writer.join();
  ::dup2(savedStdin, STDIN_FILENO);
  ::close(savedStdin);
  hosted::setLogOperand(std::nullopt);
  EXPECT_TRUE(whole);
  EXPECT_EQ(expected, 9001);
  EXPECT_EQ(log.count(), 9000);
  EXPECT_EQ(log.trailingBytes(), 5);
}

// A console clock that stands still.
struct FixedClock final : console::Clock {
  int32_t hundredths;
  explicit FixedClock(int32_t h) : hundredths(h) {}
  int32_t hundredthsSinceMidnight() override { return hundredths; }
};

// The grid's value row r of a RAM as the screen shows it, from the chip's registers.
std::string valueRow(int r, const std::array<int, 128>& registers) {
  char text[128];
  int length = std::snprintf(text, sizeof text, "%Xx\xE2\x86\x92", r);
  for (int c = 0; c < 16; ++c) {
    length +=
        std::snprintf(text + length, sizeof text - static_cast<size_t>(length),
                      c == 0 ? "%02X" : "   %02X", registers[static_cast<size_t>(16 * r + c)]);
  }
  return text;
}

TEST(CmosDump, EveryChoiceAgainstTheSimulatedChips) {
  const std::string rtc128 = "Ramscope: CMOS RTC RAM length is 128 (80h) bytes.";
  const std::string rtc64 = "Ramscope: CMOS RTC RAM length is  64 (40h) bytes.";
  const std::string noRtc = "Ramscope: ** No CMOS RTC RAM is available in this machine. **";
  const std::string mca = "Ramscope: 82360SL(MCA)-type CMOS RAM length is   128 (0080h) bytes.";
  const std::string noMca =
      "Ramscope: ** No 82360SL(MCA)-type CMOS RAM is available in this machine. **";
  const struct {
    hosted::CmosChoice choice;
    std::string rtcLine, mcaLine;
    int rtcRows;  // 0 without an RTC RAM
    bool withMca;
  } cases[] = {
      {hosted::CmosChoice::At128Mca, rtc128, mca, 8, true},
      {hosted::CmosChoice::At128, rtc128, noMca, 8, false},
      {hosted::CmosChoice::At64, rtc64, noMca, 4, false},
      {hosted::CmosChoice::At64Mca, rtc64, mca, 4, true},
      {hosted::CmosChoice::Mca, noRtc, mca, 0, true},
      {hosted::CmosChoice::None, noRtc, noMca, 0, false},
  };
  for (const auto& c : cases) {
    const std::string name(hosted::cmosChoiceName(c.choice));
    ramscope_test::StoppedClock time(2026, 12, 24, 10, 20, 30);
    hosted::SimulatedBus bus(c.choice, time.source());
    bus.blockSignals = false;
    const ramscope_test::Snapshot before = ramscope_test::snapshot(bus);
    FixedClock clock((10 * 3600 + 20 * 60 + 30) * 100);
    const std::vector<std::string> lines = linesOf(hosted::cmosDump(bus, clock));
    const ramscope_test::Snapshot after = ramscope_test::snapshot(bus);

    std::vector<std::string> expected = {c.rtcLine, c.mcaLine};
    if (c.rtcRows > 0) {
      expected.push_back("Ramscope: Indicated CMOS RTC date and time is 2026/12/24 10:20:30.");
      expected.push_back("  ** CMOS RTC RAM **");
      std::array<int, 128> rtc = after.rtc;
      // Status register C clears its flags when read: the dump shows them as read.
      rtc[0x0C] = before.rtc[0x0C];
      for (int r = 0; r < c.rtcRows; ++r)
        expected.push_back(valueRow(r, rtc));
    }
    if (c.withMca) {
      expected.push_back("  ** 82360(MCA)-type CMOS RAM **");
      for (int r = 0; r < 8; ++r)
        expected.push_back(valueRow(r, after.mca));
    }
    EXPECT_EQ(lines, expected) << name;
    // Every register has its old value again (C's flags aside, which the reads took).
    ramscope_test::Snapshot restored = after;
    restored.rtc[0x0C] = before.rtc[0x0C];
    EXPECT_EQ(restored, before) << name;
  }
}

}  // namespace
