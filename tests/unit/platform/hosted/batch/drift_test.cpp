// The drift analysis: a CSV row per record, the intervals between time sets and their residual
// drift, and the summary's lines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "driftlog/log_record.h"
#include "platform/hosted/batch/batch.h"
#include "platform/hosted/batch/drift.h"
#include "platform/hosted/batch/log_records.h"
#include "tests/support/test_platform.h"
#include "tests/unit/driftlog/driftlog_support.h"

namespace {

using testing_support::TempDir;

std::string hexOf(const std::string& bytes) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    out.push_back(hex[b >> 4]);
    out.push_back(hex[b & 15]);
  }
  return out;
}

// The CSV row of the one record that `line` describes, as record 7.
std::string rowOf(const std::string& line) {
  const std::string bytes = driftlog_test::log(line + "\n");
  char row[hosted::csvRowRoom];
  const char* end =
      hosted::putCsvRow(7,
                        driftlog::RecordBytes(reinterpret_cast<const console::Byte*>(bytes.data()),
                                              driftlog::recordLength),
                        row);
  return std::string(row, static_cast<size_t>(end - row));
}

TEST(LogCsv, EveryColumnOfEveryKind) {
  const std::string at = "1993-05-17 14:03:22.45 ";
  const std::string iso = "1993-05-17T14:03:22.45";
  struct Case {
    std::string record;
    std::string columns;  // record to serial; raw is checked apart
  };
  const Case cases[] = {
      {"init a=1234 long=-567", "7," + iso + ",init-corrections,,,,,,12.34,-5.67,,,,"},
      {"cool a=258 long=150 c=90", "7," + iso + ",start-cool,,,,,,,,1.50,0.50,2.58,"},
      {"cool a=200 long=150 c=0", "7," + iso + ",start-cool,,,,,,,,1.50,0.00,,"},
      {"warm a=-201 long=-150 c=360", "7," + iso + ",start-warm,,,,,,,,-1.50,2.00,-2.01,"},
      {"startup b=3 a=1 c=2", "7," + iso + ",startup,,,,,,,,,,,"},
      {"timeset long=5060000 a=-25 b=150 c=75 name=CLOCK",
       "7," + iso + ",time-set,CLOCK,14:03:20.00,-2.45,,75,1.50,-0.25,,,,"},
      {"timeset long=5060000 a=-25 b=150 c=-2 name=CLOCK",
       "7," + iso + ",time-set,CLOCK,14:03:20.00,-2.45,first-time-set,,1.50,-0.25,,,,"},
      {"timeset long=5060000 c=-6 name=W",
       "7," + iso + ",time-set,W,14:03:20.00,-2.45,first-set-after-windows,,0.00,0.00,,,,"},
      {"timeset long=5060000 c=-7 name=W",
       "7," + iso + ",time-set,W,14:03:20.00,-2.45,,-7,0.00,0.00,,,,"},
      // Too wide for the screen's fields: written whole, without the overflow mark.
      {"timeset long=2147483647 c=1000 name=CLOCK",
       "7," + iso + ",time-set,CLOCK,65:13:57.12,21337834.00,,1000,0.00,0.00,,,,"},
      {"init a=1234 long=2147483647", "7," + iso + ",init-corrections,,,,,,12.34,21474836.47,,,,"},
      {"dateset a=258 b=12 c=345 name=CLOCK", "7," + iso + ",date-set,CLOCK,,,,,,,,,2.58,1200345"},
      {"dateset a=258 b=-3 c=345 name=CLOCK", "7," + iso + ",date-set,CLOCK,,,,,,,,,2.58,-300345"},
      {"dateset a=0 b=12 c=345 name=CLOCK", "7," + iso + ",date-set,CLOCK,,,,,,,,,,"},
      {"normalize long=-12", "7," + iso + ",cmos-normalize,,,,,,,,-0.12,,,"},
      {"killed", "7," + iso + ",killed,,,,,,,,,,,"},
      {"disabled", "7," + iso + ",disabled,,,,,,,,,,,"},
      {"enabled c=527", "7," + iso + ",enabled,,,,,,,,,2.93,,"},
      {"kind=9", "7," + iso + ",unknown,,,,,,,,,,,"},
      // Names: a control byte as "_", the screen's glyphs, eight bytes with no 0, and quoting.
      {"dateset name=AB\\x09D\\x81", "7," + iso + ",date-set,AB_Dü,,,,,,,,,,"},
      {"dateset name=ABCDEFGH", "7," + iso + ",date-set,ABCDEFGH,,,,,,,,,,"},
      {"dateset name=A,B\\x22", "7," + iso + ",date-set,\"A,B\"\"\",,,,,,,,,,"},
      {"dateset name=\\x00ABC", "7," + iso + ",date-set,,,,,,,,,,,"},
      {"dateset name==SUM(A1)", "7," + iso + ",date-set,=SUM(A1),,,,,,,,,,"},
  };
  for (const Case& c : cases) {
    const std::string bytes = driftlog_test::log(at + c.record + "\n");
    EXPECT_EQ(rowOf(at + c.record), c.columns + "," + hexOf(bytes) + "\r\n") << c.record;
  }
}

// The version column at the entry's boundary (EntryRules, TheVersionShowsJustPast200EitherWay
// holds the screen to the same values), and the date set's version and serial only with both
// valueA and valueC set.
TEST(LogCsv, TheVersionAsTheEntryShowsIt) {
  const std::string at = "1993-05-17 14:03:22.45 ";
  const std::string warm = "7,1993-05-17T14:03:22.45,start-warm,,,,,,,,0.00,1.00,";
  const std::string dateSet = "7,1993-05-17T14:03:22.45,date-set,CLOCK,,,,,,,,,";
  const struct {
    const char* record;
    std::string columns;  // record to serial
  } cases[] = {
      {"warm long=0 c=180 a=200", warm + ","},
      {"warm long=0 c=180 a=201", warm + "2.01,"},
      {"warm long=0 c=180 a=-200", warm + ","},
      {"warm long=0 c=180 a=-201", warm + "-2.01,"},
      {"dateset a=1 b=12 c=1 name=CLOCK", dateSet + "0.01,1200001"},
      {"dateset a=258 b=12 c=0 name=CLOCK", dateSet + ","},
  };
  for (const auto& c : cases) {
    const std::string row = rowOf(at + c.record);
    EXPECT_EQ(row.substr(0, row.rfind(',')), c.columns) << c.record;
  }
}

TEST(LogCsv, TheTimeOnlyWhenItIsARealDateAndTime) {
  struct Case {
    std::string record;
    std::string time;
  };
  const Case cases[] = {
      {"1996-02-29 23:59:59.99 killed", "1996-02-29T23:59:59.99"},
      {"0001-01-01 00:00:00.00 killed", "0001-01-01T00:00:00.00"},
      {"1993-02-28 10:00:00.00 killed day=29", ""},
      {"1900-02-28 10:00:00.00 killed day=29", ""},
      {"1993-04-30 10:00:00.00 killed day=31", ""},
      {"1993-05-17 10:00:00.00 killed year=0", ""},
      {"1993-05-17 10:00:00.00 killed year=10000", ""},
      {"1993-05-17 10:00:00.00 killed month=13", ""},
      {"1993-05-17 10:00:00.00 killed hour=24", ""},
      {"1993-05-17 10:00:00.00 killed minute=60", ""},
      {"1993-05-17 10:00:00.00 killed second=60", ""},
      {"1993-05-17 10:00:00.00 killed hundredths=100", ""},
      // A high byte of 128 or more makes the parts negative.
      {"1993-05-17 10:00:00.00 killed month=200", ""},
  };
  for (const Case& c : cases) {
    const std::string row = rowOf(c.record);
    EXPECT_EQ(row.substr(0, row.find(",killed")), "7," + c.time) << c.record;
  }
}

TEST(LogCsv, AHeaderThenARowPerRecordWithCrlf) {
  TempDir dir;
  dir.write("DRIFTFIX.LOG", driftlog_test::log("1993-05-17 14:03:22.45 killed\n"
                                               "1993-05-17 14:03:22.45 startup b=9\n") +
                                "xyz");
  std::FILE* out = std::tmpfile();
  testing::internal::CaptureStderr();
  EXPECT_EQ(hosted::writeLogCsv(out), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  std::rewind(out);
  std::string text;
  for (int c; (c = std::fgetc(out)) != EOF;)
    text += static_cast<char>(c);
  std::fclose(out);
  const std::string header =
      "record,time,kind,program,clock_was,error_s,set_code,warm_percent,warm_correction,"
      "cool_correction,adjust,inactive_hours,version,serial,raw\r\n";
  ASSERT_EQ(text.substr(0, header.size()), header);
  EXPECT_NE(text.find("\r\n1,1993-05-17T14:03:22.45,killed,"), std::string::npos);
  EXPECT_NE(text.find("\r\n2,1993-05-17T14:03:22.45,startup,"), std::string::npos);
  size_t lines = 0;
  for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2)
    ++lines;
  EXPECT_EQ(lines, 3u);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

// The account of a log that `description` describes.
struct Account {
  explicit Account(const std::string& description) {
    dir.write("DRIFTFIX.LOG", driftlog_test::log(description));
    EXPECT_TRUE(log.open());
    EXPECT_TRUE(hosted::readAccount(log, account));
  }
  TempDir dir;
  hosted::LogRecords log;
  hosted::DriftAccount account;
};

TEST(DriftAccount, WhichIntervalsAreUsed) {
  // The first set at noon is right; the next, a day later, finds the clock 1.5 s ahead.
  const std::string first = "1993-05-10 12:00:00.00 timeset long=4320000 c=50 name=NET\n";
  const std::string ahead = " timeset long=4320150 c=50 name=NET\n";
  const std::string later = "1993-05-11 12:00:00.00" + ahead;
  struct Case {
    std::string between;
    std::string second;  // the later set
    const char* reason;  // "" when used
  };
  const Case cases[] = {
      {"", later, ""},
      {"1993-05-10 18:00:00.00 killed\n1993-05-10 19:00:00.00 cool c=20\n", later, ""},
      // "Learning disabled": the corrections were applied and stayed as they were.
      {"", "1993-05-11 12:00:00.00 timeset long=4320150 c=-1 name=NET\n", ""},
      {"", "1993-05-11 12:00:00.00 timeset long=4320150 c=-2 name=NET\n", "coded"},
      {"", "1993-05-11 12:00:00.00 timeset long=4320150 c=-6 name=NET\n", "coded"},
      {"", "1993-05-10 12:59:59.99 timeset long=4679999 c=50 name=NET\n", "short"},
      {"", "1993-05-10 13:00:00.00 timeset long=4680150 c=50 name=NET\n", ""},
      {"", "1993-05-09 12:00:00.00" + ahead, "backward"},
      {"", "1994-05-11 12:00:00.00" + ahead, ""},  // 366 days
      {"", "1994-05-11 12:00:00.01" + ahead, "too-long"},
      {"1993-05-10 18:00:00.00 disabled\n1993-05-10 19:00:00.00 enabled\n", later, "disabled"},
      {"1993-05-10 18:00:00.00 dateset\n", later, "date-set"},
      {"1993-05-10 18:00:00.00 kind=7\n", later, "unknown"},
      {"1993-05-10 18:00:00.00 killed month=0\n", later, "bad-time"},
      {"1993-05-10 18:00:00.00 timeset month=0 c=50\n", later, "bad-time"},
      // Sets whose clock value is no time of day or whose code is neither a code nor a percentage.
      {"1993-05-10 18:00:00.00 timeset long=8640000 c=50\n", later, "bad-set"},
      {"1993-05-10 18:00:00.00 timeset long=-1 c=50\n", later, "bad-set"},
      {"1993-05-10 18:00:00.00 timeset long=100 c=101\n", later, "bad-set"},
      {"1993-05-10 18:00:00.00 timeset long=100 c=-7\n", later, "bad-set"},
      {"1993-05-10 18:00:00.00 killed\n1993-05-10 17:00:00.00 killed\n", later, "time-back"},
      // The later set goes back past the record before it, not past the first set.
      {"1993-05-11 18:00:00.00 killed\n", later, "time-back"},
      // The first reason between the sets is the one given.
      {"1993-05-10 18:00:00.00 dateset\n1993-05-10 19:00:00.00 kind=7\n", later, "date-set"},
  };
  for (const Case& c : cases) {
    Account a(first + c.between + c.second);
    ASSERT_EQ(a.account.intervals, 1) << c.between << c.second;
    const hosted::Interval& interval = a.account.latest.front();
    EXPECT_STREQ(hosted::reasonName(interval.reason), c.reason) << c.between << c.second;
    const bool used = *c.reason == 0;
    EXPECT_EQ(a.account.used, used ? 1 : 0) << c.between << c.second;
    if (used) {
      EXPECT_NEAR(interval.rate() * interval.days(), 1.5, 1e-6);
      EXPECT_EQ(a.account.figures.n, 1);
    }
  }
  // Disabled before the first set and not enabled again: the corrector was off throughout.
  Account off("1993-05-10 08:00:00.00 disabled\n" + first + later);
  ASSERT_EQ(off.account.intervals, 1);
  EXPECT_EQ(off.account.latest.front().reason, hosted::Reason::Disabled);
  EXPECT_EQ(off.account.badSets, 0);
  // A bad set is counted, does not end an interval, and leaves the corrections as they were.
  Account bad(first + "1993-05-10 18:00:00.00 timeset long=100 c=101 b=999 a=999\n" + later);
  EXPECT_EQ(bad.account.badSets, 1);
  EXPECT_EQ(bad.account.warm, "+0.00");
}

// A log of daily sets with the given errors (one a day), set with 50 % warm.
std::string dailySets(const std::vector<double>& errors) {
  std::string text;
  char line[128];
  for (size_t i = 0; i <= errors.size(); ++i) {
    const long clock = 4320000 + (i == 0 ? 0 : std::lround(errors[i - 1] * 100));
    std::snprintf(line, sizeof line,
                  "1993-%02zu-%02zu 12:00:00.00 timeset long=%ld c=50 name=NET\n", 1 + i / 28,
                  1 + i % 28, clock);
    text += line;
  }
  return text;
}

TEST(DriftAccount, OutliersAreCutByScaledMadAndOneSecondADay) {
  struct Case {
    std::vector<double> errors;
    int64_t outliers;
  };
  const Case cases[] = {
      // Four intervals: too few to look for outliers.
      {{1, 1, 1, 50}, 0},
      // Five, one far off: cut; the rest agree exactly (MAD 0), so a hair off is not cut.
      {{1, 1, 1, 1, 50}, 1},
      {{1, 1, 1, 1, 1.9}, 0},  // within 1 s/day of the median
      {{1, 1, 1, 1, 2.1}, 1},
      // Median 1.2, MAD 0.2 (5 scaled MADs 1.48): 1.4 s/day off stays, 1.6 s/day off goes.
      {{1, 1.2, 1, 1.2, 1, 1.2, 2.6}, 0},
      {{1, 1.2, 1, 1.2, 1, 1.2, 2.8}, 1},
  };
  for (const Case& c : cases) {
    Account a(dailySets(c.errors));
    EXPECT_EQ(a.account.outliers, c.outliers) << c.errors.back();
    EXPECT_EQ(a.account.figures.n, static_cast<int64_t>(c.errors.size()) - c.outliers);
    if (c.outliers == 1) {
      EXPECT_EQ(a.account.latest.back().reason, hosted::Reason::Outlier);
      // The headline is of the others alone.
      double sum = 0;
      for (size_t i = 0; i + 1 < c.errors.size(); ++i)
        sum += c.errors[i];
      EXPECT_NEAR(a.account.figures.rate, sum / static_cast<double>(c.errors.size() - 1), 1e-5);
    }
  }
}

TEST(Thinned, AllMarksWhileFewThenEachBucketsTypicalMarkAndExtremes) {
  hosted::Thinned<hosted::ValueMark> few(100);
  for (int i = 0; i < 100; ++i)
    few.add(hosted::ValueMark{i + 1, int64_t{1000} * (99 - i), i % 7 * 1.0}, i % 7 * 1.0);
  const std::vector<hosted::ValueMark> all = few.marks();
  ASSERT_EQ(all.size(), 100u);
  EXPECT_EQ(all.front().record, 100);  // in time order, not in the order given
  // A million marks over a growing range, one high and one low spike among them.
  hosted::Thinned<hosted::ValueMark> many(100);
  for (int i = 0; i < 1000000; ++i) {
    const double v = i == 123456 ? 1e6 : i == 654321 ? -1e6 : (i % 10) * 0.1;
    many.add(hosted::ValueMark{i + 1, int64_t{i} * 100, v}, v);
  }
  const std::vector<hosted::ValueMark> kept = many.marks();
  EXPECT_LE(kept.size(), 100u);
  EXPECT_GE(kept.size(), 40u);
  bool high = false, low = false;
  for (size_t i = 0; i < kept.size(); ++i) {
    high = high || kept[i].record == 123457;
    low = low || kept[i].record == 654322;
    if (i > 0) {
      EXPECT_LE(kept[i - 1].time, kept[i].time);
    }
  }
  EXPECT_TRUE(high && low);
  // With the axis of the typical values, the spikes go; each bucket keeps a typical mark.
  const std::vector<hosted::ValueMark> typical =
      many.marks([](double v) { return v >= 0 && v <= 0.9; });
  EXPECT_GE(typical.size(), 40u);
  for (const hosted::ValueMark& m : typical)
    EXPECT_TRUE(m.value >= 0 && m.value <= 0.9) << m.record;
  // A band of typical values with rare spikes: the typical marks come from the band.
  hosted::Thinned<hosted::ValueMark> band(100);
  for (int i = 0; i < 100000; ++i) {
    const double v = i % 50 == 0 ? 100.0 : 1.0 + (i % 3) * 0.01;
    band.add(hosted::ValueMark{i + 1, int64_t{i} * 100, v}, v);
  }
  int spikes = 0;
  for (const hosted::ValueMark& m : band.marks([](double v) { return v < 10; }))
    spikes += m.value > 10 ? 1 : 0;
  EXPECT_EQ(spikes, 0);
}

// The summary lines of the log that `description` describes.
std::vector<std::string> summaryOf(const std::string& description) {
  Account a(description);
  return hosted::summaryLines(a.account);
}

bool hasLine(const std::vector<std::string>& lines, const std::string& line) {
  for (const std::string& l : lines) {
    if (l == line) return true;
  }
  return false;
}

TEST(DriftSummary, TheHeadlineIsTheSumOfErrorsOverTheSumOfDays) {
  // 1.00 s in one day and 2.00 s in half a day: 3 s over 1.5 days, not the mean of 1 and 4.
  const std::vector<std::string> lines = summaryOf(
      "1993-05-10 12:00:00.00 timeset long=4320000 c=50 name=NET\n"
      "1993-05-11 12:00:00.00 timeset long=4320100 c=50 name=NET\n"
      "1993-05-12 00:00:00.00 timeset long=200 c=50 name=NET\n"
      "1993-05-12 06:00:00.00 timeset long=2200000 c=-4 name=NET\n");
  EXPECT_TRUE(hasLine(lines, "Residual drift: +2.00 s/day over 1.50 days (2 of 3 intervals)"));
  EXPECT_TRUE(hasLine(lines, "Interval drifts    : median +2.50 s/day, +1.00 to +4.00 s/day"));
  for (const std::string& line : lines)
    EXPECT_LT(line.size(), 80u) << line;
}

TEST(DriftSummary, NoUsedIntervalGivesNoRate) {
  const std::vector<std::string> lines = summaryOf(
      "1993-05-10 12:00:00.00 timeset long=4320000 c=-2 name=NET\n"
      "1993-05-11 12:00:00.00 timeset long=4320100 c=-3 name=NET\n"
      "1993-05-12 12:00:00.00 kind=77\n");
  EXPECT_TRUE(hasLine(lines, "Residual drift: none (0 of 1 intervals)"));
  for (const std::string& line : lines)
    EXPECT_EQ(line.find("s/day,"), std::string::npos) << line;
}

TEST(DriftSummary, OddRecordsKeepEveryLineShort) {
  // Every value at its extreme, time stamps far apart and bad, names of control bytes.
  const std::vector<std::string> lines = summaryOf(
      "0001-01-01 00:00:00.00 init a=-32768 long=-2147483648\n"
      "0001-01-01 00:00:00.00 timeset long=-2147483648 a=-32768 b=-32768 c=32767 "
      "name=\\x01\\x02\\x03\\x04\\x05\\x06\\x07\\x08\n"
      "9999-12-31 23:59:59.99 timeset long=2147483647 a=32767 b=32767 c=32767 name=\\xff\\xfe\n"
      "0001-01-01 00:00:00.00 timeset long=2147483647 c=1 name=ABCDEFGH\n"
      "9999-12-31 23:59:59.99 timeset long=-2147483648 c=1 name=ABCDEFGH\n"
      "1993-05-10 12:00:00.00 enabled c=-32768\n"
      "1993-05-10 12:00:00.00 disabled month=255\n"
      "1993-05-10 12:00:00.00 cool c=32767\n");
  ASSERT_GT(lines.size(), 20u);
  for (const std::string& line : lines)
    EXPECT_LT(line.size(), 80u) << line;
}

}  // namespace

namespace {

// The line that begins with `start`, or "" when none does.
std::string lineStarting(const std::vector<std::string>& lines, const std::string& start) {
  for (const std::string& l : lines) {
    if (l.rfind(start, 0) == 0) return l;
  }
  return "";
}

TEST(DriftSummary, TheSmallFigures) {
  // The clock went back (a 1980 record), a negative inactivity, corrections on a record with a
  // bad time stamp, and a disabled spell still open at the end.
  const std::vector<std::string> lines = summaryOf(
      "1993-05-10 12:00:00.00 init a=100 long=200\n"
      "1993-05-10 13:00:00.00 cool c=-180\n"
      "1980-01-01 00:00:00.00 killed\n"
      "1993-05-11 12:00:00.00 enabled c=360\n"
      "1993-05-11 12:00:00.00 init a=900 long=900 month=0\n"
      "1993-05-12 12:00:00.00 disabled\n"
      "1993-05-13 00:00:00.00 killed\n");
  EXPECT_EQ(lineStarting(lines, "Span"),
            "Span               : 1980-01-01 00:00 to 1993-05-13 00:00 (4881.00 days)");
  EXPECT_EQ(lineStarting(lines, "Time going back"), "Time going back    : 1 record");
  EXPECT_EQ(lineStarting(lines, "Corrections now"), "Corrections now    : warm +1.00, cool +2.00");
  EXPECT_EQ(lineStarting(lines, "Inactivity"), "Inactivity         : 2.00 hours in 1 record");
  EXPECT_EQ(lineStarting(lines, "  odd values"),
            "  odd values       : 1 record (negative, not summed)");
  EXPECT_EQ(lineStarting(lines, "Disabled"), "Disabled           : 1 spell, 12.00 hours in all");
  EXPECT_EQ(lineStarting(lines, "  still disabled"),
            "  still disabled   : since 1993-05-12 12:00:00.00 (counted to 1993-05-13 00:00)");
}

TEST(DriftSummary, AnEmptyLogHasNoEmptyHeading) {
  const std::vector<std::string> lines = summaryOf("");
  EXPECT_EQ(lineStarting(lines, "Records by kind"), "");
  EXPECT_EQ(lineStarting(lines, "Records "), "Records            : 0");
  EXPECT_TRUE(hasLine(lines, "No intervals: fewer than two time sets with a real time stamp."));
}

TEST(DriftSummary, TheHeadlineItsIntervalAndWarmAndCool) {
  // Errors of 1.0, 2.0 and 1.5 s over a day each: 1.50 s/day, residuals -0.5, 0.5, 0 with 2
  // degrees of freedom: s = 0.5, the standard error 0.5 / sqrt(3), t(2) = 4.303.
  const std::vector<std::string> three = summaryOf(dailySets({1.0, 2.0, 1.5}));
  EXPECT_TRUE(hasLine(three, "Residual drift: +1.50 s/day over 3.00 days (3 of 3 intervals)"));
  EXPECT_TRUE(hasLine(three, "Confidence (95 %)  : +0.26 to +2.74 s/day"));
  EXPECT_TRUE(hasLine(three,
                      "Warm and cool      : not separable (the warm shares spread under "
                      "5 points)"));
  EXPECT_TRUE(
      hasLine(summaryOf(dailySets({1.0})), "Confidence (95 %)  : not known (one interval)"));
  // Warm 1 s/day and cool 4 s/day, set at 20, 50 and 80 % warm: recovered exactly.
  const std::vector<std::string> apart = summaryOf(
      "1993-05-01 12:00:00.00 timeset long=4320000 c=-2 name=NET\n"
      "1993-05-02 12:00:00.00 timeset long=4320340 c=20 name=NET\n"
      "1993-05-04 12:00:00.00 timeset long=4320500 c=50 name=GPS\n"
      "1993-05-05 12:00:00.00 timeset long=4320160 c=80 name=NET\n"
      "1993-05-06 12:00:00.00 timeset long=4320250 c=50 name=NET\n");
  EXPECT_TRUE(hasLine(apart, "Warm drift         : +1.00 s/day (95 %: +1.00 to +1.00)"));
  EXPECT_TRUE(hasLine(apart, "Cool drift         : +4.00 s/day (95 %: +4.00 to +4.00)"));
  EXPECT_TRUE(hasLine(apart, "  NET              : +2.50 s/day over 3.00 days (3 intervals)"));
  EXPECT_TRUE(hasLine(apart, "  GPS              : +2.50 s/day over 2.00 days (1 interval)"));
  // A drift that rounds to zero from below is written "+0.00".
  const std::vector<std::string> tiny = summaryOf(
      "1993-05-01 12:00:00.00 timeset long=4320000 c=50 name=NET\n"
      "1993-05-04 12:00:00.00 timeset long=4319999 c=50 name=NET\n");
  EXPECT_TRUE(hasLine(tiny, "Residual drift: +0.00 s/day over 3.00 days (1 of 1 intervals)"));
  const std::vector<std::string> two = summaryOf(dailySets({1.0, 2.0}));
  EXPECT_TRUE(hasLine(two,
                      "Warm and cool      : not separable (fewer than 3 intervals with a "
                      "percentage)"));
}

TEST(DriftSummary, TheTableWidensForWideValues) {
  const std::vector<std::string> lines = summaryOf(
      "1993-05-01 12:00:00.00 timeset long=4320000 c=50 name=NET\n"
      "1993-05-01 13:00:00.00 timeset long=8639999 c=50 name=NET\n"
      "1993-05-02 13:00:00.00 timeset long=4680150 c=50 name=NET\n");
  const std::string wide = lineStarting(lines, "1993-05-01 12:00");
  const std::string narrow = lineStarting(lines, "1993-05-01 13:00");
  ASSERT_FALSE(wide.empty());
  EXPECT_NE(wide.find(" +39599.99 +950399.72  yes"), std::string::npos) << wide;
  // The columns line up: each row's Used column where the header's is.
  EXPECT_EQ(wide.rfind("  yes"), narrow.rfind("  yes"));
  EXPECT_EQ(lineStarting(lines, "From").rfind("Used"), wide.rfind("yes"));
}

TEST(ParseTime, DatesAndTimesAsTheOptionsTakeThem) {
  EXPECT_EQ(hosted::parseTime("1993-05-17"), hosted::timeOf([] {
              driftlog::LogRecord r;
              r.year = 1993;
              r.month = 5;
              r.day = 17;
              return r;
            }()));
  for (const char* good : {"1993-05-17T14:03", "1993-05-17 14:03:22", "1993-05-17T14:03:22.45"})
    EXPECT_TRUE(hosted::parseTime(good).has_value()) << good;
  EXPECT_EQ(*hosted::parseTime("1993-05-17T14:03:22.45") - *hosted::parseTime("1993-05-17"),
            int64_t{14 * 360000 + 3 * 6000 + 2245});
  for (const char* bad : {"", "1993-5-17", "1993-02-29", "1993-05-17T", "1993-05-17T24:00",
                          "1993-05-17T14", "1993-05-17T14:03:22.4", "1993-05-17x", "17.05.1993"})
    EXPECT_FALSE(hosted::parseTime(bad).has_value()) << bad;
}

}  // namespace

namespace {

TEST(DriftAccount, AWindowReadsItsRecordsAndTheOnesLeftOutStillSpoil) {
  const std::string log =
      "1993-05-01 12:00:00.00 timeset long=4320000 c=50 name=NET\n"
      "1993-05-02 12:00:00.00 timeset long=4320100 c=50 name=NET\n"
      "1993-05-03 12:00:00.00 killed month=0\n"
      "1993-05-04 12:00:00.00 timeset long=4320100 c=50 name=NET\n"
      "1993-05-05 12:00:00.00 timeset long=4320100 c=50 name=NET\n"
      "1993-06-01 12:00:00.00 timeset long=4320100 c=50 name=NET\n";
  hosted::setRecordWindow(hosted::parseTime("1993-05-02"), hosted::parseTime("1993-05-05T13:00"));
  Account a(log);
  hosted::setRecordWindow(std::nullopt, std::nullopt);
  EXPECT_EQ(a.account.records, 3);
  ASSERT_EQ(a.account.intervals, 2);
  // The record with the bad time stamp is not read, but it lies between the sets.
  EXPECT_EQ(a.account.latest[0].reason, hosted::Reason::BadTime);
  EXPECT_EQ(a.account.latest[1].reason, hosted::Reason::Used);
  EXPECT_EQ(*a.account.earliest, *hosted::parseTime("1993-05-02T12:00"));
}

}  // namespace
