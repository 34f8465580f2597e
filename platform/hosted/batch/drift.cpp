/*
 * Builds the drift statistics of a log in one pass. DriftAccount::add takes the records from first
 * to last, classifies each with kindOf, converts its time stamp to hundredths of a second and
 * updates counters, corrections and chart marks. Two successive time sets with valid times bound
 * an interval; whatever happens between them can mark it unused, and only used ones feed the
 * rates. Thinned keeps the chart marks bounded in number. finish has to run after the last record,
 * because the median needs all rates.
 */
#include "platform/hosted/batch/drift.h"

#include <algorithm>
#include <cstdio>

#include "console/screen.h"
#include "driftlog/entry.h"
#include "platform/hosted/terminal/cp437.h"

namespace hosted {

using driftlog::LogRecord;

namespace {

constexpr int64_t hundredthsPerDay = 8640000;
constexpr int64_t hundredthsPerHour = 360000;

bool isLeap(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1-12, as it indexes the table; timeOf tests it before calling.
int daysInMonth(int year, int month) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeap(year) ? 29 : days[month - 1];
}

// Days from 0001-01-01 to the date, in the Gregorian calendar carried back.
int64_t dayNumber(int year, int month, int day) {
  // The year is counted from March, so a leap day falls at its end and the month lengths before it
  // are the same each year. January and February belong to the year before.
  const int y = month <= 2 ? year - 1 : year;
  const int era = y / 400;
  const int yearOfEra = y - era * 400;
  const int shifted = (month + 9) % 12;  // March is 0
  // The fraction gives the days before a month counted from March: April (1) gives 155 / 5 = 31
  // and May (2) gives 308 / 5 = 61. For 0001-01-01 it gives 1532 / 5 = 306, which the final
  // subtraction brings to day 0.
  const int dayOfYear = (153 * shifted + 2) / 5 + day - 1;
  const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // 306 days from 0000-03-01 to 0001-01-01.
  return int64_t{era} * 146097 + dayOfEra - 306;
}

struct Date {
  int year, month, day;
};

// The inverse of dayNumber, through the same 400-year eras of 146097 days and years starting in
// March.
Date dateOf(int64_t dayNumberValue) {
  const int64_t z = dayNumberValue + 306;
  // Integer division rounds toward zero, so negative days are shifted first to land in the era
  // before.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t dayOfEra = z - era * 146097;
  // The leap days are taken out before dividing by 365. The last day of an era, 146096, becomes
  // 145999 and gives year 399; divided directly it would give 400.
  const int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t shifted = (5 * dayOfYear + 2) / 153;
  const int day = static_cast<int>(dayOfYear - (153 * shifted + 2) / 5 + 1);
  // Shifted months 10 and 11 are January and February, which belong to the next calendar year,
  // hence the 1 added to the year below.
  const int month = static_cast<int>(shifted < 10 ? shifted + 3 : shifted - 9);
  const int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
  return {year, month, day};
}

// Rounds down where plain division rounds toward zero: -1 by 10 gives -1, not 0. Times before the
// day count's start or before a bucket origin depend on it.
int64_t floorDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// These overloads give Thinned one way to place its three mark types in time; a Span counts by its
// start.
int64_t timeOfMark(const SetMark& m) {
  return m.time;
}
int64_t timeOfMark(const ValueMark& m) {
  return m.time;
}
int64_t timeOfMark(const Span& m) {
  return m.from;
}

// A field wider than any number of a record or a sum of them needs, so none overflows it.
constexpr console::TextView wideField = "####################.##";

// A real value as the chart places it.
double plotted(console::Value v) {
  return v.kind == console::Value::Kind::Single ? static_cast<double>(v.single) : v.real;
}

}  // namespace

std::optional<int64_t> timeOf(const LogRecord& r) {
  // The order of the tests matters: the month is known to be good before daysInMonth uses it as an
  // index. February 30 and hour 24 are refused, and such a record has no time at all.
  if (r.year < 1 || r.year > 9999 || r.month < 1 || r.month > 12 || r.day < 1 ||
      r.day > daysInMonth(r.year, r.month) || r.hour < 0 || r.hour > 23 || r.minute < 0 ||
      r.minute > 59 || r.second < 0 || r.second > 59 || r.hundredths < 0 || r.hundredths > 99) {
    return std::nullopt;
  }
  return dayNumber(r.year, r.month, r.day) * hundredthsPerDay + r.hour * hundredthsPerHour +
         r.minute * 6000 + r.second * 100 + r.hundredths;
}

std::string timeText(int64_t time, char separator, bool seconds, bool hundredths) {
  const Date d = dateOf(floorDiv(time, hundredthsPerDay));
  // Flooring keeps the part within the day at 0 or above even for negative times: -1 falls on the
  // day before day 0, at 23:59:59.99.
  const int64_t inDay = time - floorDiv(time, hundredthsPerDay) * hundredthsPerDay;
  const int hour = static_cast<int>(inDay / hundredthsPerHour);
  const int minute = static_cast<int>(inDay / 6000 % 60);
  const int second = static_cast<int>(inDay / 100 % 60);
  const int cents = static_cast<int>(inDay % 100);
  char text[32];
  int n = std::snprintf(text, sizeof text, "%04d-%02d-%02d%c%02d:%02d", d.year, d.month, d.day,
                        separator, hour, minute);
  if (seconds) n += std::snprintf(text + n, sizeof text - static_cast<size_t>(n), ":%02d", second);
  if (seconds && hundredths)
    n += std::snprintf(text + n, sizeof text - static_cast<size_t>(n), ".%02d", cents);
  return std::string(text, static_cast<size_t>(n));
}

Kind kindOf(const LogRecord& r) {
  using driftlog::RecordKind;
  switch (r.kind) {
    case static_cast<console::Byte>(RecordKind::Startup):
      // valueB picks the variant only for startup records; values without a case of their own stay
      // plain Startup.
      switch (r.valueB) {
        case static_cast<int16_t>(driftlog::StartupVariant::InitCorrections):
          return Kind::InitCorrections;
        case static_cast<int16_t>(driftlog::StartupVariant::StartCool):
          return Kind::StartCool;
        case static_cast<int16_t>(driftlog::StartupVariant::StartWarm):
          return Kind::StartWarm;
        default:
          return Kind::Startup;
      }
    case static_cast<console::Byte>(RecordKind::TimeSet):
      return Kind::TimeSet;
    case static_cast<console::Byte>(RecordKind::DateSet):
      return Kind::DateSet;
    case static_cast<console::Byte>(RecordKind::CmosNormalize):
      return Kind::CmosNormalize;
    case static_cast<console::Byte>(RecordKind::Killed):
      return Kind::Killed;
    case static_cast<console::Byte>(RecordKind::Disabled):
      return Kind::Disabled;
    case static_cast<console::Byte>(RecordKind::Enabled):
      return Kind::Enabled;
    default:
      return Kind::Unknown;
  }
}

const char* kindName(Kind kind) {
  // Indexed by the number of the Kind, so the order must follow the enumerators exactly.
  static constexpr const char* names[kindCount] = {
      "init-corrections", "start-cool", "start-warm", "startup", "time-set", "date-set",
      "cmos-normalize",   "killed",     "disabled",   "enabled", "unknown"};
  return names[static_cast<int>(kind)];
}

const char* setCodeName(int16_t valueC) {
  static constexpr const char* names[] = {"learning-disabled", "first-time-set",
                                          "td-in-effect",      "adjustment-too-large",
                                          "windows-enhanced",  "first-set-after-windows"};
  // Maps -1 to -6 onto indexes 0 to 5, so -3 gives "td-in-effect". A null result tells addTimeSet
  // that the record holds percentages and not a code.
  if (valueC >= -6 && valueC <= -1) return names[-valueC - 1];
  return nullptr;
}

std::string programText(const LogRecord& r) {
  std::string codes;
  for (console::Byte c : r.programName) {
    // The name ends at a zero byte or at the end of its array, so a name that fills the array
    // needs no terminator.
    if (c == 0) break;
    codes.push_back(static_cast<char>(c < 32 ? '_' : c));
  }
  return utf8Of(codes);
}

// Writes the number at `out` without a terminator and returns the end. Integers are converted
// directly; reals are printed on the scratch console with the program's own template and read back
// from its cells, which overwrites what was there.
char* putNumber(char* out, console::Console& scratch, console::Value value) {
  if (value.kind == console::Value::Kind::Int16 || value.kind == console::Value::Kind::Int32) {
    const console::Text text = value.kind == console::Value::Kind::Int16
                                   ? console::decimalText(static_cast<int16_t>(value.integer))
                                   : console::decimalText(value.integer);
    for (int i = text[0] == ' ' ? 1 : 0; i < text.length(); ++i)
      *out++ = static_cast<char>(text[i]);
    return out;
  }
  // The loop below reads from cell 0 to the cursor, so the print has to start from a reset window.
  console::resetPrintWindow(scratch);
  console::printTemplate(scratch, wideField, std::span<const console::Value>(&value, 1));
  const int end = console::cellIndex(scratch.row, scratch.column);
  for (int i = 0; i < end; ++i) {
    const console::Byte code = scratch.cells[static_cast<size_t>(i)].code;
    // Drops the blanks that pad the wide field.
    if (code != ' ') *out++ = static_cast<char>(code);
  }
  return out;
}

std::string numberText(console::Console& scratch, console::Value value) {
  char text[32];
  return std::string(text, putNumber(text, scratch, value));
}

std::string signedText(console::Console& scratch, console::Value value) {
  std::string text = numberText(scratch, value);
  if (text.front() != '-') text.insert(text.begin(), '+');
  return text;
}

// Keeps marks whole until there are more than limit_, then changes to time buckets that hold just
// their lowest and highest mark. The number kept stays bounded while peaks survive. The change
// happens once and is not undone.
template <class Mark>
void Thinned<Mark>::add(const Mark& mark, double value) {
  const Slot slot{mark, value};
  if (bucketed_) {
    addToBucket(slot);
    return;
  }
  all_.push_back(slot);
  if (all_.size() <= limit_) return;
  // The marks can arrive out of time order when the clock was set back, so the whole list is
  // searched for its range.
  int64_t low = timeOfMark(all_.front().mark), high = low;
  for (const Slot& s : all_) {
    low = std::min(low, timeOfMark(s.mark));
    high = std::max(high, timeOfMark(s.mark));
  }
  origin_ = low;
  // Aims at about a quarter of limit_ in buckets, leaving room to grow. With a limit_ of 1000 and
  // a range of 10000 the width is 10000 / 250 + 1 = 41, giving keys 0 to 243.
  width_ = std::max<int64_t>(1, (high - low) / static_cast<int64_t>(limit_ / 4) + 1);
  bucketed_ = true;
  for (const Slot& s : all_)
    addToBucket(s);
  all_.clear();
  all_.shrink_to_fit();
}

template <class Mark>
void Thinned<Mark>::addToBucket(const Slot& slot) {
  // A mark earlier than the origin gets a negative key, so later arrivals may lie on either side
  // of the first range.
  const int64_t key = floorDiv(timeOfMark(slot.mark) - origin_, width_);
  const auto [at, isNew] = buckets_.try_emplace(key, Bucket{slot, slot});
  if (!isNew) {
    Bucket& b = at->second;
    // Strict comparisons keep the earlier arrival when values tie.
    if (slot.value < b.low.value) b.low = slot;
    if (slot.value > b.high.value) b.high = slot;
  }
  // One doubling may merge nothing, as with keys 0, 2 and 4, which become 0, 1 and 2; hence the
  // loop.
  while (buckets_.size() > limit_ / 2)
    widen();
}

template <class Mark>
void Thinned<Mark>::widen() {
  // The origin stays put, so halving a key with rounding down gives the bucket its marks would get
  // with the doubled width: 6 and 7 both become 3, -2 and -1 both become -1.
  width_ *= 2;
  std::map<int64_t, Bucket> wider;
  for (const auto& [key, b] : buckets_) {
    const auto [at, isNew] = wider.try_emplace(floorDiv(key, 2), b);
    if (!isNew) {
      Bucket& w = at->second;
      if (b.low.value < w.low.value) w.low = b.low;
      if (b.high.value > w.high.value) w.high = b.high;
    }
  }
  buckets_.swap(wider);
}

template <class Mark>
std::vector<Mark> Thinned<Mark>::marks() const {
  std::vector<Mark> out;
  if (!bucketed_) {
    for (const Slot& s : all_)
      out.push_back(s.mark);
  } else {
    for (const auto& [key, b] : buckets_) {
      out.push_back(b.low.mark);
      // A bucket whose lowest and highest mark are the same record gives it once.
      if (b.high.mark.record != b.low.mark.record) out.push_back(b.high.mark);
    }
  }
  // A bucket puts out its low mark first even when it is the later one, so the list has to be
  // sorted; equal times keep their order.
  std::stable_sort(out.begin(), out.end(),
                   [](const Mark& a, const Mark& b) { return timeOfMark(a) < timeOfMark(b); });
  return out;
}

// The template's bodies are in this source file, so the types used elsewhere must be instantiated
// here.
template class Thinned<SetMark>;
template class Thinned<ValueMark>;
template class Thinned<Span>;

DriftAccount::DriftAccount(console::Console& con) : scratch(con) {}

void DriftAccount::add(int64_t number, const LogRecord& r) {
  records = number;
  const Kind kind = kindOf(r);
  ++byKind[static_cast<int>(kind)];
  const std::optional<int64_t> time = timeOf(r);
  // Marks the open interval as unusable. The first reason is kept, and nothing is marked before
  // the first timed set, as no interval is open yet.
  const auto spoil = [&](const char* why) {
    if (lastSet_ && blocker_ == nullptr) blocker_ = why;
  };
  if (!time) {
    ++badTimes;
    spoil("bad time");
  } else {
    // Compares with the previous valid time, not the latest one, so a single set-back counts once
    // even if the following records are still behind the old maximum.
    if (lastTime && *time < *lastTime) ++backwards;
    if (!firstTime) firstTime = time;
    lastTime = time;
    if (!earliest || *time < *earliest) earliest = time;
    if (!latestTime || *time > *latestTime) latestTime = time;
  }
  switch (kind) {
    case Kind::InitCorrections:
      // An init record has the warm correction in valueA and the cool one in longValue; a time set
      // record uses valueB and valueA instead.
      setCorrections(number, time, console::Value::singleValue(driftlog::quotient100(r.valueA)),
                     console::Value::doubleValue(driftlog::quotient100(r.longValue)));
      break;
    case Kind::TimeSet:
      addTimeSet(number, r, time);
      break;
    case Kind::DateSet:
      spoil("date set");
      if (time) dateSetMarks.add(Span{*time, *time, number, 0}, static_cast<double>(*time));
      break;
    case Kind::Killed:
      ++kills;
      if (time) {
        lastKill = time;
        killMarks.add(Span{*time, *time, number, 0}, static_cast<double>(*time));
      }
      break;
    case Kind::Disabled:
      spoil("disabled");
      // A second disable inside an open spell does not restart it or count again.
      if (!disabledOpen) {
        disabledOpen = true;
        ++disabledSpells;
        disabledSince = time;
        disabledRecord_ = number;
      }
      break;
    case Kind::Unknown:
      spoil("unknown");
      break;
    default:
      break;
  }
  if (kind == Kind::StartCool || kind == Kind::StartWarm || kind == Kind::Enabled) {
    const float hours = driftlog::inactivityHours(r.valueC);
    ++inactivityRecords;
    inactiveHours += static_cast<double>(hours);
    if (inactivityRecords == 1 || hours > longestInactivity) longestInactivity = hours;
  }
  if (kind == Kind::Enabled && disabledOpen) {
    disabledOpen = false;
    // A spell's length is added only when both ends have valid times in order; otherwise it is
    // counted without a length. Disabled at 10:00 and enabled at 10:30 adds 180000 hundredths.
    if (disabledSince && time && *time >= *disabledSince) {
      disabledHundredths += *time - *disabledSince;
      disabledMarks.add(Span{*disabledSince, *time, disabledRecord_, 0},
                        static_cast<double>(*time - *disabledSince));
    }
    disabledSince.reset();
  }
}

void DriftAccount::addTimeSet(int64_t number, const LogRecord& r, std::optional<int64_t> time) {
  ++timeSets;
  const bool coded = setCodeName(r.valueC) != nullptr;
  // Slot 0 counts the sets with percentages; slots 1 to 6 count the codes -1 to -6.
  ++byCode[coded ? -r.valueC : 0];
  std::string name = programText(r);
  const auto known = byProgram.find(name);
  if (known != byProgram.end()) {
    // Names already known go on being counted after the table holds 256; only new names then fall
    // into otherPrograms.
    ++known->second;
  } else if (byProgram.size() < 256) {
    byProgram.emplace(std::move(name), 1);
  } else {
    ++otherPrograms;
  }
  const float error = driftlog::timeSetError(r);
  // Done before the time is tested, so corrections from a record with a bad time still become the
  // current ones.
  if (!coded) {
    setCorrections(number, time, console::Value::singleValue(driftlog::quotient100(r.valueB)),
                   console::Value::singleValue(driftlog::quotient100(r.valueA)));
  }
  // Such a set closes no interval and lastSet_ stays. add() has already spoiled the open interval
  // with "bad time", so the next timed set closes it as unused.
  if (!time) return;
  SetMark mark{number, *time, error, coded, r.programName};
  (coded ? codedSets : percentSets).add(mark, static_cast<double>(error));
  if (!coded) {
    if (!lowPercentError || error < *lowPercentError) lowPercentError = error;
    if (!highPercentError || error > *highPercentError) highPercentError = error;
  }
  if (lastSet_) {
    Interval interval;
    interval.fromRecord = lastSet_->record;
    interval.toRecord = number;
    interval.from = lastSet_->time;
    interval.to = *time;
    interval.error = error;
    interval.days = static_cast<double>(*time - lastSet_->time) / hundredthsPerDay;
    // The reasons are tried in this order and the first one is reported: a coded set after a date
    // change shows "date set". A span of 59 minutes is 354000 hundredths, under the 360000 of an
    // hour.
    if (blocker_ != nullptr) {
      interval.unused = blocker_;
    } else if (coded) {
      interval.unused = "coded";
    } else if (*time < lastSet_->time) {
      interval.unused = "backward";
    } else if (*time - lastSet_->time < hundredthsPerHour) {
      interval.unused = "< 1 hour";
    }
    ++intervals;
    // Unused intervals are still counted and listed in the table, but stay out of the sums, the
    // rates and the chart.
    if (interval.unused == nullptr) {
      ++used;
      errorSum += static_cast<double>(error);
      daysSum += interval.days;
      rates.push_back(interval.rate());
      drifts.add(Span{interval.from, interval.to, number, interval.rate()}, interval.rate());
    }
    latest.push_back(interval);
    if (latest.size() > tableRows) latest.pop_front();
  }
  // Each timed set starts the next interval, whether or not it closed a usable one.
  lastSet_ = LastSet{number, *time};
  // The corrector was off from the start of the interval on.
  blocker_ = disabledOpen ? "disabled" : nullptr;
}

void DriftAccount::setCorrections(int64_t number, std::optional<int64_t> time,
                                  console::Value warmValue, console::Value coolValue) {
  std::string warmText = signedText(scratch, warmValue);
  std::string coolText = signedText(scratch, coolValue);
  if (time) {
    warmCorrections.add(ValueMark{number, *time, plotted(warmValue)}, plotted(warmValue));
    coolCorrections.add(ValueMark{number, *time, plotted(coolValue)}, plotted(coolValue));
  }
  // The chart gets a mark each time, but the current pair changes only when its printed text does.
  // So correctionsRecord and correctionsSince name the record where the present values first
  // appeared, not the latest repeat.
  if (warmText == warm && coolText == cool) return;
  warm = std::move(warmText);
  cool = std::move(coolText);
  correctionsRecord = number;
  correctionsSince = time;
}

void DriftAccount::finish() {
  if (rates.empty()) return;
  // Sorts a copy, so rates keeps the order of the log.
  std::vector<double> sorted = rates;
  std::sort(sorted.begin(), sorted.end());
  const size_t n = sorted.size();
  // An even count takes the mean of the middle two: 1, 2, 4 and 10 give 3. Without rates the
  // function has already returned, and the three figures keep their earlier values.
  medianRate = n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
  lowRate = sorted.front();
  highRate = sorted.back();
}

}  // namespace hosted
