// What the drift analysis reads from the records: the time stamps as points in time, the kinds'
// names, the entries' numbers as text, and the one-pass account of the log (counts, the
// corrections, the intervals between time sets and their residual drift) that --summary
// prints and --chart draws.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/format.h"
#include "driftlog/log_record.h"
#include "driftlog/record_kind.h"

namespace hosted {

// Hundredths of a second since 0001-01-01 00:00 local time, when the time-stamp parts form a
// real date and time (year 1-9999, the day within its month).
std::optional<int64_t> timeOf(const driftlog::LogRecord& record);
// "1993-05-17T14:03:22.45" (or with `separator` in place of the "T"); the hundredths are left
// out when `hundredths` is false and the seconds too with `seconds` false.
std::string timeText(int64_t time, char separator = 'T', bool seconds = true,
                     bool hundredths = true);

// A time as --since and --until take it: an ISO 8601 date ("1993-05-17") or date and time
// ("1993-05-17T14:03", ":22" and ".45" optional; a blank for the "T" too), local as logged.
std::optional<int64_t> parseTime(std::string_view text);

// The program name as UTF-8: the bytes up to the first 0, at most 8, a byte below 32 as "_".
std::string programText(const driftlog::LogRecord& record);

// A number as the entries show it, with two decimals (an integer without), but with no padding,
// "+" or "%": written by the console's template writer into a buffer, so the digits are the
// screen's.
std::string numberText(console::Value value);
// The same written at `out` (room for 32 bytes); returns the end of it.
char* putNumber(char* out, console::Value value);
// The same with a "+" before a value that is not negative.
std::string signedText(console::Value value);

// Why an interval is not used in the figures (Used when it is).
enum class Reason : uint8_t {
  Used,
  Coded,     // the later set carries a code other than "Learning disabled"
  Short,     // under an hour
  Backward,  // the later set is earlier than the first
  TooLong,   // over 366 days
  Disabled,  // a disabled record between the sets, or the corrector left disabled
  DateSet,
  Unknown,
  BadTime,   // a record with a bad time stamp between the sets
  BadSet,    // a time set whose clock value or code is not real between the sets
  TimeBack,  // a record whose time stamp goes back before the one before it
  Outlier,   // used by the rules, but too far from the median rate
};
inline constexpr int reasonCount = 12;
// "coded", "short", ...; "" for Used.
const char* reasonName(Reason reason);

// One interval between two time sets with real time stamps.
struct Interval {
  int64_t fromRecord = 0, toRecord = 0;
  int64_t from = 0, to = 0;  // times of the two sets
  float error = 0;           // the later set's error
  int16_t percent = -1;      // the later set's warm percentage, or -1 for a code
  Reason reason = Reason::Used;
  std::array<console::Byte, 8> name{};  // the program of the later set
  double days() const { return static_cast<double>(to - from) / 8640000; }
  double rate() const { return static_cast<double>(error) / days(); }
};

// A two-sided 95 % interval.
struct Bounds {
  double low = 0, high = 0;
};

// The figures of the used intervals less the outliers, gathered in the second look.
struct DriftFigures {
  int64_t n = 0;
  double errorSum = 0, daysSum = 0;
  double rate = 0;               // errorSum / daysSum
  std::optional<Bounds> bounds;  // none with one interval
  double lowRate = 0, highRate = 0;
  double lowError = 0, highError = 0;  // the later sets' errors
  // The used intervals with a percentage by it, for the chart: how many, their rates' range
  // and an even sample of their rates.
  struct ByPercent {
    int64_t n = 0;
    double low = 0, high = 0;
    std::array<double, 5> sample{};
  };
  std::array<ByPercent, 101> byPercent{};
  // Warm and cool apart, from the intervals with a percentage; `why` says why not.
  int64_t withPercent = 0;
  double percentSpread = 0;  // the percentages' day-weighted standard deviation
  bool separable = false;
  std::string why;
  double warm = 0, cool = 0;
  Bounds warmBounds, coolBounds;
};

// The residual drift of one program's later sets.
struct ProgramDrift {
  std::string name;
  int64_t n = 0;
  double errorSum = 0, daysSum = 0;
};

// A time set as the chart plots it.
struct SetMark {
  int64_t record = 0;
  int64_t time = 0;
  float error = 0;
  bool coded = false;
  std::array<console::Byte, 8> name{};
};

// A value that changes over time (a correction), with the record that set it.
struct ValueMark {
  int64_t record = 0;
  int64_t time = 0;
  double value = 0;
};

// A stretch of time: a used interval, a disabled spell, or an event (from == to).
struct Span {
  int64_t from = 0, to = 0;
  int64_t record = 0;
  double value = 0;
};

// Points of one kind for the chart, kept to a bounded number: all of them while they are few,
// then per time bucket the one typical of it (the median of a small even sample of its marks)
// and its lowest and highest (buckets widen as the log's time range grows).
template <class Mark>
class Thinned {
 public:
  explicit Thinned(size_t limit) : limit_(limit) {}
  void add(const Mark& mark, double value);
  // The kept marks in time order: all while they are few; else each bucket's typical mark, and
  // its extremes where `inside` takes their values (all of them without `inside`).
  std::vector<Mark> marks(const std::function<bool(double)>& inside = nullptr) const;

 private:
  struct Slot {
    Mark mark;
    double value;
  };
  static constexpr size_t poolSize = 7;
  struct Bucket {
    Slot low, high;
    std::array<Slot, poolSize> pool;
    uint32_t seen = 0;
    uint8_t pooled = 0;
  };
  void addToBucket(const Slot& slot);
  void widen();

  size_t limit_;
  std::vector<Slot> all_;
  bool bucketed_ = false;
  int64_t origin_ = 0, width_ = 1;
  std::map<int64_t, Bucket> buckets_;
};

// Everything the summary and the chart say about a log, gathered record by record.
struct DriftAccount {
  DriftAccount() = default;
  ~DriftAccount();
  DriftAccount(const DriftAccount&) = delete;
  DriftAccount& operator=(const DriftAccount&) = delete;
  void add(int64_t number, const driftlog::LogRecord& record);
  // A record that --since or --until leaves out: one between two sets spoils their interval.
  void skip(const driftlog::LogRecord& record);
  void finish();

  std::string logName = "DRIFTFIX.LOG";  // as the chart's title names the log
  int64_t records = 0;  // the records read (all, or those in the --since/--until window)
  int64_t trailingBytes = 0;
  std::array<int64_t, driftlog::entryKindCount> byKind{};
  int64_t badTimes = 0;
  std::optional<int64_t> lastTime;              // the last real time stamp, in log order
  int64_t backwards = 0;                        // real time stamps earlier than the one before
  std::optional<int64_t> earliest, latestTime;  // the range of the real time stamps

  int64_t badSets = 0;  // time sets with a real time stamp but no real clock value or code
  int64_t timeSets = 0;
  std::array<int64_t, 7> byCode{};  // [0] a percentage, [k] code -k
  std::map<std::string, int64_t> byProgram;
  int64_t otherPrograms = 0;  // sets by programs beyond the ones counted by name

  // The corrections now, and the record from which they stand.
  std::string warm, cool;
  int64_t correctionsRecord = 0;
  std::optional<int64_t> correctionsSince;

  int64_t kills = 0;
  std::optional<int64_t> lastKill;
  int64_t disabledSpells = 0;
  int64_t disabledHundredths = 0;
  std::optional<int64_t> disabledSince;  // an open spell: its start
  bool disabledOpen = false;
  int64_t inactivityRecords = 0;
  int64_t oddInactivity = 0;  // negative inactivity values, not summed
  double inactiveHours = 0;
  float longestInactivity = 0;

  int64_t intervals = 0;
  int64_t used = 0;  // used by the rules, outliers included
  // The median rate of the used intervals and their median absolute deviation: exact up to
  // sampleLimit used intervals, beyond that from an evenly spread sample of them.
  static constexpr size_t sampleLimit = 1000000;
  bool sampled = false;
  size_t sampleSize = 0;
  double medianRate = 0, mad = 0;
  bool cutting = false;  // with 5 or more used intervals, outliers are cut
  int64_t outliers = 0;
  DriftFigures figures;
  std::vector<ProgramDrift> programDrifts;  // the most used programs first, at most 10
  std::deque<Interval> latest;              // the last intervals, for the table
  static constexpr size_t tableRows = 40;
  // Whether a used interval's rate lies so far from the median that it is left out.
  bool isOutlier(double rate) const;

  // The intervals wait in a temporary file for the second look: only the used ones, or all
  // of them when `keepAll` is set before the first record (--intervals).
  bool keepAll = false;
  // Gives `each` every kept interval in log order, outliers marked; false on a failed read.
  bool forEachInterval(const std::function<void(const Interval&)>& each);
  // Empty, or why the account could not be made (the temporary file failed).
  std::string failure;

  // For the chart.
  Thinned<SetMark> percentSets{600}, codedSets{300};
  Thinned<Span> drifts{600};
  Thinned<ValueMark> warmCorrections{300}, coolCorrections{300};
  Thinned<Span> killMarks{200}, dateSetMarks{200}, disabledMarks{300};
  std::optional<float> lowPercentError, highPercentError;

 private:
  // The first record since lastSet_ that spoils an interval gives it its reason.
  void spoil(Reason why);
  // Counts a record's time stamp (empty: a bad one); true when it goes back before the last.
  bool addTime(std::optional<int64_t> time);
  void addInactivity(int16_t valueC);
  // An enabled record after a disabled one, at `time`: the spell ends.
  void endDisabledSpell(std::optional<int64_t> time);
  void addTimeSet(int64_t number, const driftlog::LogRecord& r, std::optional<int64_t> time,
                  bool wentBack);
  void setCorrections(int64_t number, std::optional<int64_t> time, console::Value warmValue,
                      console::Value coolValue);
  struct LastSet {
    int64_t record;
    int64_t time;
  };
  void keep(const Interval& interval);
  void addToSample(double rate);
  // finish's steps: the median rate and its deviation from the sample, marking the outliers of
  // the table; the second look at the kept intervals, gathering their sums and the programs'
  // drift; the figures from the sums; and the programs ranked by their intervals.
  struct Sums;
  struct ProgramTally;
  void findMedianRate();
  bool secondLook(Sums& s, ProgramTally& programs);
  void addUsed(Sums& s, const Interval& interval);
  void addWithPercent(Sums& s, const Interval& interval, double d, double e, double rate);
  static void tallyProgram(ProgramTally& programs, const Interval& interval);
  void addDriftFigures(const Sums& s);
  void separateWarmAndCool(const Sums& s);
  void rankPrograms(ProgramTally& programs);
  std::optional<LastSet> lastSet_;
  Reason blocker_ = Reason::Used;  // the first record since lastSet_ that spoils an interval
  int64_t disabledRecord_ = 0;
  std::array<double, 4> lastCorrections_{};
  std::array<console::Byte, 8> lastProgramName_{};
  int64_t* lastCount_ = nullptr;  // the byProgram count (or otherPrograms) of that name
  std::vector<double> sample_;
  int64_t sampleStride_ = 1, sampleSeen_ = 0;
  std::FILE* store_ = nullptr;
  int64_t stored_ = 0;
};

class LogRecords;
// Gives `account` every record of the opened log; false when the log failed (the message is out).
bool readAccount(LogRecords& log, DriftAccount& account);
// Opens the log, gives an account every record, and writes what `make` makes of it to `out`;
// the exit status as driftlog --text's (`what` names the output in a write error).
int writeAccount(std::FILE* out, const char* what,
                 const std::function<std::string(DriftAccount&)>& make);
// The summary's lines, without line ends.
std::vector<std::string> summaryLines(DriftAccount& account);

}  // namespace hosted
