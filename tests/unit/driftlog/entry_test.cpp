// The text of every entry kind, drawn by drawEntry into a real console from a real log file.
#include "driftlog/entry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "console/files.h"
#include "console/screen.h"
#include "tests/support/covered_screen.h"
#include "tests/unit/driftlog/driftlog_support.h"

namespace {

using driftlog_test::log;
using testing_support::TempDir;
using testing_support::TestPlatform;
using testing_support::writtenRow;

const std::string stamp = "1993/05/17 14:03:22.45";
const std::string at = "1993-05-17 14:03:22.45 ";
const std::string indent(23, ' ');

// What one record entry wrote when drawn as the first entry of a downward page, on a screen
// covered with the unwritten glyph: its rows hold exactly the cells it wrote, blanks included.
struct Drawn {
  std::string row1, row2;  // rows 3 and 4 as code page 437 bytes, up to the last cell written
  int cursorRow = 0, cursorColumn = 0;
  int windowRow = 0;
};

// Draws the entry of the record `description` and checks what every entry keeps to: it writes
// rows 3 and 4 only, neither reaches column 80, and the cursor stands right behind the last cell
// written (at the window's top left when nothing was).
Drawn drawRecord(const std::string& description) {
  SCOPED_TRACE(description);
  TempDir dir;
  dir.write("driftfix.log", log(description));
  TestPlatform tp;
  testing_support::coverScreen(tp.con);
  console::openRecordFile(tp.con, "driftfix.log", 1, 27, console::RecordOpen::MustExist);
  console::setPrintWindow(tp.con, 3, 23);
  driftlog::LogViewer viewer;
  driftlog::EntryWindow& w = viewer.window;
  w.recordCount = 1;
  w.lastIndex = 2;
  w.direction = 1;
  w.row = 3;
  w.previousHeight = 0;
  driftlog::drawEntry(tp.con, viewer, 1);
  Drawn d{writtenRow(tp, 3), writtenRow(tp, 4), console::cursorRow(tp.con),
          console::cursorColumn(tp.con), w.row};
  for (int r = 1; r <= 25; ++r) {
    if (r != 3 && r != 4) {
      EXPECT_EQ(writtenRow(tp, r), "") << "row " << r;
    }
  }
  EXPECT_LE(d.row1.size(), 79u);
  EXPECT_LE(d.row2.size(), 79u);
  const bool twoRows = !d.row2.empty();
  EXPECT_EQ(d.cursorRow, twoRows ? 4 : 3);
  EXPECT_EQ(d.cursorColumn, static_cast<int>((twoRows ? d.row2 : d.row1).size()) + 1);
  return d;
}

struct EntryCase {
  const char* name;
  std::string description;
  std::string row1;
  std::string row2;  // "" for a one-row entry
};

void PrintTo(const EntryCase& c, std::ostream* os) {
  *os << c.name;
}

class EntryText : public ::testing::TestWithParam<EntryCase> {};

// Rows are exact; drawRecord holds them to 79 columns and the cursor to their end.
TEST_P(EntryText, DrawsTheExactRows) {
  const EntryCase& c = GetParam();
  const Drawn d = drawRecord(c.description);
  EXPECT_EQ(d.row1, c.row1);
  EXPECT_EQ(d.row2, c.row2);
}

const std::string clock = "\"CLOCK___\"";
// The first row of a time set by CLOCK at 14:03:22.45 of a clock that stood at 14:03:20.00.
const std::string timeSetRow =
    stamp + "=Time set by " + clock + "; Was 14:03:20.00; Error=    -2.45";

// A time set of that kind with the given fields (a, b, c) and the second row it shows.
EntryCase timeSet(const char* name, const std::string& fields, std::string row2) {
  return {name, at + "timeset long=5060000 " + fields + " name=CLOCK", timeSetRow, std::move(row2)};
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, EntryText,
    ::testing::Values(
        EntryCase{"InitCorrections", at + "init a=1234 long=-567",
                  stamp + " Initialize corrections: Warm=    +12.34,  Cool=    -5.67", ""},
        EntryCase{"StartCoolWithVersion", at + "cool a=258 long=150 c=90",
                  stamp + " Started Driftfix v 2.58;           Cool adjust=    +1.50",
                  indent + "Driftfix was inactive for   0.50 hour."},
        EntryCase{"StartCoolWithoutVersion", at + "cool a=0 long=150 c=90",
                  stamp + " Started;" + std::string(27, ' ') + "Cool adjust=    +1.50",
                  indent + "Driftfix was inactive for   0.50 hour."},
        EntryCase{"StartCoolVersionLimit", at + "cool a=200 long=150 c=360",
                  stamp + " Started;" + std::string(27, ' ') + "Cool adjust=    +1.50",
                  indent + "Driftfix was inactive for   2.00 hours."},
        EntryCase{"StartCoolNegativeVersion", at + "cool a=-201 long=-150 c=0",
                  stamp + " Started Driftfix v-2.01;           Cool adjust=    -1.50",
                  indent + "Driftfix was inactive for   0.00 hours."},
        EntryCase{"StartWarm", at + "warm a=258 long=-99999 c=180",
                  stamp + " Started Driftfix v 2.58;           Warm adjust=  -999.99",
                  indent + "Driftfix was inactive for   1.00 hour."},
        EntryCase{"InactivityJustOverAnHour", at + "warm a=258 long=0 c=181",
                  stamp + " Started Driftfix v 2.58;           Warm adjust=    +0.00",
                  indent + "Driftfix was inactive for   1.01 hours."},
        EntryCase{"InactivityNegative", at + "enabled c=-90",
                  stamp + " All Driftfix functions enabled.",
                  indent + "Driftfix was inactive for  -0.50 hour."},
        timeSet("TimeSetPercentage", "a=-25 b=150 c=75",
                indent + " 75% warm; Corrections: Warm=     +1.50,  Cool=    -0.25"),
        timeSet("TimeSetLearningDisabled", "c=-1",
                indent + "Learning is disabled. Corrections unchanged."),
        timeSet("TimeSetFirst", "c=-2", indent + "First time set. Corrections unchanged."),
        timeSet("TimeSetTd", "c=-3", indent + "Driftfix /TD in effect. Corrections unchanged."),
        timeSet("TimeSetTooLarge", "c=-4", indent + "Adjustment too large. Corrections unchanged."),
        timeSet("TimeSetWindows", "c=-5",
                indent + "Windows\xF8 in 386 Enhanced mode. Corrections unchanged."),
        timeSet("TimeSetAfterWindows", "c=-6",
                indent + "First set after Windows\xF8 set. Corrections unchanged."),
        EntryCase{"TimeSetCodeMinusSevenIsAPercentage", at + "timeset long=5060000 c=-7",
                  stamp + "=Time set by \"________\"; Was 14:03:20.00; Error=    -2.45",
                  indent + " -7% warm; Corrections: Warm=     +0.00,  Cool=    +0.00"},
        EntryCase{"TimeSetClockAhead", at + "timeset long=5070000 c=0 a=32767 b=-32768",
                  stamp + "=Time set by \"________\"; Was 14:05:00.00; Error=   +97.55",
                  indent + "  0% warm; Corrections: Warm=   -327.68,  Cool=  +327.67"},
        EntryCase{"DateSetWithSerial", at + "dateset a=258 b=12 c=345 name=CLOCK",
                  stamp + " Date set by " + clock + "; Driftfix v 2.58, SN 1200345.", ""},
        EntryCase{"DateSetWidestInRange", at + "dateset a=258 b=-32768 c=32767 name=CLOCK",
                  stamp + " Date set by " + clock + "; Driftfix v 2.58, SN-3276832767.", ""},
        EntryCase{"DateSetNegativeSerial", at + "dateset a=258 b=0 c=-5 name=CLOCK",
                  stamp + " Date set by " + clock + "; Driftfix v 2.58, SN 099995.", ""},
        EntryCase{"DateSetWithoutVersion", at + "dateset a=0 b=12 c=345 name=CLOCK",
                  stamp + " Date set by " + clock + ".", ""},
        EntryCase{"DateSetWithoutSerial", at + "dateset a=258 b=12 c=0 name=CLOCK",
                  stamp + " Date set by " + clock + ".", ""},
        EntryCase{"CmosNormalize", at + "normalize long=25",
                  stamp + " Routine normalizing CMOS adjust=  +0.25", ""},
        EntryCase{"CmosNormalizeNegative", at + "normalize long=-9999",
                  stamp + " Routine normalizing CMOS adjust= -99.99", ""},
        EntryCase{"Killed", at + "killed", stamp + " Killed.", ""},
        EntryCase{"Disabled", at + "disabled", stamp + " All Driftfix functions disabled.", ""},
        EntryCase{"Enabled", at + "enabled c=360", stamp + " All Driftfix functions enabled.",
                  indent + "Driftfix was inactive for   2.00 hours."},
        EntryCase{"KindSeven", at + "kind=7 long=5 a=1 b=2 c=3 name=X", stamp, ""},
        EntryCase{"KindTwoFiftyFive", at + "kind=255", stamp, ""},
        EntryCase{"NameOfEightWithoutTerminator", at + "dateset name=ABCDEFGH",
                  stamp + " Date set by \"ABCDEFGH\".", ""},
        EntryCase{"NameWithATab", at + "dateset name=AB\\x09DEFGH",
                  stamp + " Date set by \"AB_DEFGH\".", ""},
        EntryCase{"NameStartingWithZero", at + "dateset name=\\x00ABC",
                  stamp + " Date set by \"________\".", ""},
        EntryCase{"NameStopsAtZero", at + "dateset name=AB\\x00\\x01CD",
                  stamp + " Date set by \"AB______\".", ""},
        EntryCase{"NameControlsAndHighBytes", at + "dateset name=\\x1b[\\x7f\\xff\\x1f\\s\\x9b",
                  stamp + " Date set by \"_[\x7f\xff_ \x9b_\".", ""},
        EntryCase{"DayByteAbove99", at + "killed day=123", "1993/05/23 14:03:22.45 Killed.", ""},
        EntryCase{"NegativeTimeWords", at + "killed month=200 day=5 hour=255 minute=16",
                  "1993/45/51 00:40:22.45 Killed.", ""},
        EntryCase{"ZeroRecordAsFound", "raw " + std::string(54, '0'),
                  "   0/00/00 00:00:00.00 Initialize corrections: Warm=     +0.00,  Cool=    +0.00",
                  ""}),
    [](const ::testing::TestParamInfo<EntryCase>& info) { return info.param.name; });

}  // namespace

namespace {

std::string clip(const std::string& row) {
  return row.substr(0, 78) + "\xAF";
}

// Values that do not fit their fields: a row that stays within 79 columns keeps the console's
// "%" text; a wider one is cut to 78 columns and marked, so it never wraps.
INSTANTIATE_TEST_SUITE_P(
    OutOfRange, EntryText,
    ::testing::Values(
        EntryCase{"FiveDigitYear", at + "killed year=12345", "%12345/05/17 14:03:22.45 Killed.",
                  ""},
        EntryCase{"LowestYear", at + "killed year=-32768", "%-32768/05/17 14:03:22.45 Killed.", ""},
        EntryCase{"NegativeYearFits", at + "killed year=-5", "  -5/05/17 14:03:22.45 Killed.", ""},
        EntryCase{"WidestNegativeYearThatFits", at + "killed year=-999",
                  "-999/05/17 14:03:22.45 Killed.", ""},
        // Bytes whose words are negative: the parts 0, -105, 0 and -95, whose sums with 100
        // have one digit and a sign character.
        EntryCase{"NegativeYearAndParts",
                  at + "killed year=-1000 month=255 day=151 hour=255 minute=161",
                  "%-1000/00/-5 00: 5:22.45 Killed.", ""},
        EntryCase{"HugeCoolCorrection", at + "init a=1234 long=2147483647",
                  clip(stamp + " Initialize corrections: Warm=    +12.34,  Cool=%+21474836.47"),
                  ""},
        EntryCase{"HugeVersionAdjustAndInactivity", at + "cool a=32767 long=-2147483648 c=-32768",
                  clip(stamp + " Started Driftfix v%327.67;           Cool adjust=  %-214.75D+05"),
                  indent + "Driftfix was inactive for %-182.04 hour."},
        EntryCase{"HugeOldTimeErrorAndPercentage", at + "timeset long=2147483647 c=1000 name=CLOCK",
                  clip(stamp + "=Time set by " + clock + "; Was 65:13:57.12; Error=%+21337834.00"),
                  clip(indent + "%1000% warm; Corrections: Warm=     +0.00,  Cool=    +0.00")},
        timeSet("LowestPercentage", "c=-32768",
                clip(indent + "%-32768% warm; Corrections: Warm=     +0.00,  Cool=    +0.00")),
        EntryCase{"TimeSetFiveDigitYear", at + "timeset long=5060000 c=-2 year=10000 name=CLOCK",
                  clip("%10000/05/17 14:03:22.45=Time set by " + clock +
                       "; Was 14:03:20.00; Error=    -2.45"),
                  indent + "First time set. Corrections unchanged."},
        EntryCase{"DateSetEveryFieldLowest", at + "dateset a=-32768 b=-32768 c=-32768 name=CLOCK",
                  clip(stamp + " Date set by " + clock + "; Driftfix v%-327.68, SN-3276867232."),
                  ""},
        EntryCase{"DateSetOfEightyColumnsIsCut", at + "dateset a=10000 b=-32768 c=32767 name=CLOCK",
                  clip(stamp + " Date set by " + clock + "; Driftfix v%100.00, SN-3276832767."),
                  ""},
        EntryCase{"HugeNormalizing", at + "normalize long=2147483647",
                  stamp + " Routine normalizing CMOS adjust= %+21.47D+06", ""}),
    [](const ::testing::TestParamInfo<EntryCase>& info) { return info.param.name; });

// Startup records of another variant take no row: nothing is placed or printed.
TEST(EntryInvisible, StartupOfAnotherVariantTakesNoRow) {
  for (const char* variant : {"b=3", "b=-1", "b=32767"}) {
    const Drawn d = drawRecord(at + "startup a=258 long=150 c=90 " + variant);
    EXPECT_EQ(d.row1 + d.row2, "") << variant;
    EXPECT_EQ(d.windowRow, 3) << variant;
    EXPECT_EQ(d.cursorRow, 3);
    EXPECT_EQ(d.cursorColumn, 1);
  }
}

// The rows that a record's entry takes (0, 1 or 2): the rows entryText gives for it.
int entryHeight(const driftlog::LogRecord& r) {
  TestPlatform tp;
  int rows = 0;
  driftlog::entryText(
      tp.con, r, [](void* count, console::TextView) { ++*static_cast<int*>(count); }, &rows);
  return rows;
}

// The version shows just past 2.00 either way and not at it; the CSV's test (LogCsv,
// TheVersionAsTheEntryShowsIt) holds its column to the same values, so that a change of the one
// rule shows in both.
TEST(EntryRules, TheVersionShowsJustPast200EitherWay) {
  const std::string started = stamp + " Started;" + std::string(27, ' ');
  const std::string version = stamp + " Started Driftfix v";
  const struct {
    const char* valueA;
    std::string head;
  } cases[] = {{"200", started},
               {"201", version + " 2.01;" + std::string(11, ' ')},
               {"-200", started},
               {"-201", version + "-2.01;" + std::string(11, ' ')}};
  for (const auto& c : cases) {
    const Drawn d = drawRecord(at + "warm long=0 c=180 a=" + c.valueA);
    EXPECT_EQ(d.row1, c.head + "Warm adjust=    +0.00") << c.valueA;
  }
}

TEST(EntryHeight, ByKindAndVariant) {
  driftlog::LogRecord r;
  struct {
    int kind, valueB, height;
  } cases[] = {{0, 0, 1}, {0, 1, 2}, {0, 2, 2}, {0, 3, 0}, {0, -1, 0}, {1, 0, 2},   {2, 0, 1},
               {3, 0, 1}, {4, 0, 1}, {5, 0, 1}, {6, 0, 2}, {7, 0, 1},  {255, 0, 1}, {1, 3, 2}};
  for (auto c : cases) {
    r.kind = static_cast<console::Byte>(c.kind);
    r.valueB = static_cast<int16_t>(c.valueB);
    EXPECT_EQ(entryHeight(r), c.height) << c.kind << " " << c.valueB;
  }
}

struct ErrorCase {
  std::string description;
  std::string row1;
};

// More than 16 hours apart means the set crossed midnight; exactly 16 hours does not.
TEST(TimeSetError, MidnightRuleBothWays) {
  const ErrorCase cases[] = {
      {"1993-05-17 00:00:10.00 timeset long=8639000",
       "1993/05/17 00:00:10.00=Time set by \"________\"; Was 23:59:50.00; Error=   -20.00"},
      {"1993-05-17 23:59:50.00 timeset long=1000",
       "1993/05/17 23:59:50.00=Time set by \"________\"; Was 00:00:10.00; Error=   +20.00"},
      {"1993-05-17 00:00:00.00 timeset long=5760000",
       "1993/05/17 00:00:00.00=Time set by \"________\"; Was 16:00:00.00; Error=+57600.00"},
      {"1993-05-17 16:00:00.00 timeset long=0",
       "1993/05/17 16:00:00.00=Time set by \"________\"; Was 00:00:00.00; Error=-57600.00"},
      {"1993-05-17 00:00:00.00 timeset long=5760001",
       "1993/05/17 00:00:00.00=Time set by \"________\"; Was 16:00:00.01; Error=-28799.99"},
      {"1993-05-17 16:00:00.00 timeset long=-1",
       "1993/05/17 16:00:00.00=Time set by \"________\"; Was 99:59:59.99; Error=+28799.99"},
  };
  for (const ErrorCase& c : cases)
    EXPECT_EQ(drawRecord(c.description + " c=-2").row1, c.row1);
}

TEST(TimeSetError, ValuesInSeconds) {
  driftlog::LogRecord r;
  r.hour = 14, r.minute = 3, r.second = 22, r.hundredths = 45;
  r.longValue = 5060000;
  EXPECT_EQ(driftlog::timeSetError(r), -2.45f);
  r.hour = 0, r.minute = 0, r.second = 10, r.hundredths = 0;
  r.longValue = 8639000;
  EXPECT_EQ(driftlog::timeSetError(r), -20.0f);
  // The difference is formed exactly, beyond 32 bits.
  r.hour = -128, r.minute = -255, r.second = -128, r.hundredths = -255;
  r.longValue = 2147483647;
  const int64_t t = -128 * 360000LL - 255 * 6000LL - 128 * 100LL - 255;
  EXPECT_EQ(driftlog::timeSetError(r), driftlog::hundredthsToSeconds(2147483647LL - t) - 86400.0f);
}

// The quotient is rounded once: the single returned lies within half a unit in its last place
// of the exact quotient (ties to even), checked in exact integer arithmetic.
TEST(TimeSetError, QuotientRoundedOnceToSingle) {
  auto check = [](int64_t d) {
    const float f = driftlog::hundredthsToSeconds(d);
    if (d == 0) return f == 0.0f;
    int e = 0;
    const double m = std::frexp(static_cast<double>(f), &e);     // f = m * 2^e, 0.5 <= |m| < 1
    const auto mant = static_cast<__int128>(std::ldexp(m, 24));  // f = mant * 2^(e - 24)
    const int shift = 24 - e;                                    // ulp(f) = 2^-shift
    __int128 distance = 0, half = 50;  // |d / 100 - f| and half an ulp, both times 100 * 2^shift
    if (shift >= 0) {
      distance = (__int128(d) << shift) - 100 * mant;
    } else {
      distance = __int128(d) - ((100 * mant) << -shift);
      half = __int128(50) << -shift;
    }
    if (distance < 0) distance = -distance;
    return distance < half || (distance == half && (mant % 2 == 0));
  };
  uint64_t state = 12345;
  for (int i = 0; i < 200000; ++i) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    const int shift = static_cast<int>(state >> 59);  // spread over every magnitude
    const int64_t d = static_cast<int64_t>(state >> 20) >> (shift + 11);
    ASSERT_TRUE(check(d)) << d;
    ASSERT_TRUE(check(-d)) << -d;
  }
  for (int64_t d : {1LL, 5LL, 50LL, 245LL, 999999999LL, 4294967295LL, 838860850LL, 838860750LL}) {
    EXPECT_TRUE(check(d)) << d;
  }
}

// The program name as putCleanName writes it.
console::Text cleanName(const driftlog::LogRecord& r) {
  char name[8];
  driftlog::putCleanName(name, r);
  return console::Text(console::TextView(name, sizeof name));
}

TEST(CleanName, AlwaysEightPrintableCharacters) {
  driftlog::LogRecord r;
  const std::string name =
      "AB\x09"
      "DEFGH";
  for (size_t i = 0; i < 8; ++i)
    r.programName[i] = static_cast<console::Byte>(name[i]);
  EXPECT_EQ(cleanName(r), console::TextView("AB_DEFGH"));
  r.programName = {'C', 'L', 'O', 'C', 'K', 0, 0, 0};
  EXPECT_EQ(cleanName(r), console::TextView("CLOCK___"));
  r.programName = {0, 'A', 'B', 'C', 'D', 'E', 'F', 'G'};
  EXPECT_EQ(cleanName(r), console::TextView("________"));
  for (int c = 0; c < 256; ++c) {
    r.programName = {static_cast<console::Byte>(c), 'x', 0, 0, 0, 0, 0, 0};
    const console::Text clean = cleanName(r);
    ASSERT_EQ(clean.length(), 8);
    EXPECT_EQ(clean[0], c == 0 ? '_' : c < 32 ? '_' : c);
    EXPECT_EQ(clean[1], c == 0 ? '_' : 'x');
  }
}

}  // namespace
