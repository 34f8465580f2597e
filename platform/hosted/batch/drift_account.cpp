// The one-pass account of the log: counts, the corrections, the intervals between time sets
// and their residual drift.
#include "platform/hosted/batch/drift.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <boost/math/distributions/students_t.hpp>

#include "driftlog/entry.h"

namespace hosted {

using driftlog::LogRecord;

namespace {

// 24 * 60 * 60 * 100. Times are whole hundredths, so interval lengths compare exactly against
// these two constants.
constexpr int64_t hundredthsPerDay = 8640000;
constexpr int64_t hundredthsPerHour = 360000;

// A real value as the chart places it.
double plotted(console::Value v) {
  // Only the field that matches the kind is read; a single is widened, and any other kind is taken
  // from `real`.
  return v.kind == console::Value::Kind::Single ? static_cast<double>(v.single) : v.real;
}

}  // namespace

// The table is indexed by the enum's value, so a new Reason needs its text at the same position
// and a higher reasonCount.
const char* reasonName(Reason reason) {
  static constexpr const char* names[reasonCount] = {
      "",         "coded",   "short",    "backward", "too-long",  "disabled",
      "date-set", "unknown", "bad-time", "bad-set",  "time-back", "outlier"};
  return names[static_cast<int>(reason)];
}

// The account owns the temporary file, and closing it also removes it. Copying is deleted, so two
// accounts cannot close the same stream.
DriftAccount::~DriftAccount() {
  if (store_ != nullptr) std::fclose(store_);
}

// The first reason wins and later ones are ignored until addTimeSet resets blocker_. Before the
// first time set there is no interval to spoil.
void DriftAccount::spoil(Reason why) {
  if (lastSet_ && blocker_ == Reason::Used) blocker_ = why;
}

// The comparison is with the last real time stamp, not the latest one: for times 100, 50, 70 only
// the 50 counts as going back. A bad time stamp leaves lastTime as it was.
bool DriftAccount::addTime(std::optional<int64_t> time) {
  if (!time) {
    ++badTimes;
    spoil(Reason::BadTime);
    return false;
  }
  const bool wentBack = lastTime && *time < *lastTime;
  if (wentBack) ++backwards;
  lastTime = time;
  if (!earliest || *time < *earliest) earliest = time;
  if (!latestTime || *time > *latestTime) latestTime = time;
  return wentBack;
}

// addTime runs before the switch so that, as the first reason stands, a record with a bad time
// stamp spoils the interval as BadTime and not by its kind.
void DriftAccount::add(int64_t number, const LogRecord& r) {
  ++records;
  const driftlog::EntryKind kind = driftlog::entryKindOf(r);
  ++byKind[static_cast<int>(kind)];
  const std::optional<int64_t> time = timeOf(r);
  const bool wentBack = addTime(time);
  // A time set that goes back is judged by addTimeSet: backward, or gone back past a record.
  if (wentBack && kind != driftlog::EntryKind::TimeSet) spoil(Reason::TimeBack);
  switch (kind) {
    case driftlog::EntryKind::InitCorrections:
      if (time) {
        // Here warm comes from valueA and cool from longValue, while a time set holds warm in
        // valueB and cool in valueA. The kinds differ too, single and double, and are passed on
        // for the formatting.
        setCorrections(number, time, console::Value::singleValue(driftlog::quotient100(r.valueA)),
                       console::Value::doubleValue(driftlog::quotient100(r.longValue)));
      }
      break;
    case driftlog::EntryKind::TimeSet:
      addTimeSet(number, r, time, wentBack);
      break;
    case driftlog::EntryKind::DateSet:
      spoil(Reason::DateSet);
      // An event has no value of its own, so its time serves as the value by which Thinned picks a
      // bucket's marks.
      if (time) dateSetMarks.add(Span{*time, *time, number, 0}, static_cast<double>(*time));
      break;
    case driftlog::EntryKind::Killed:
      ++kills;
      if (time) {
        lastKill = time;
        killMarks.add(Span{*time, *time, number, 0}, static_cast<double>(*time));
      }
      break;
    case driftlog::EntryKind::Disabled:
      spoil(Reason::Disabled);
      // Repeated disabled records belong to the spell already open and do not move its start. A
      // spell that opens with a bad time stamp is counted but, having no start, adds no duration.
      if (!disabledOpen) {
        disabledOpen = true;
        ++disabledSpells;
        disabledSince = time;
        disabledRecord_ = number;
      }
      break;
    case driftlog::EntryKind::Unknown:
      spoil(Reason::Unknown);
      break;
    default:
      break;
  }
  if (driftlog::hasInactivity(kind)) addInactivity(r.valueC);
  if (kind == driftlog::EntryKind::Enabled && disabledOpen) endDisabledSpell(time);
}

void DriftAccount::addInactivity(int16_t valueC) {
  if (valueC < 0) {
    ++oddInactivity;
    return;
  }
  const float hours = driftlog::inactivityHours(valueC);
  ++inactivityRecords;
  inactiveHours += static_cast<double>(hours);
  // The test for the first record lets its value replace the initial 0 whatever it is.
  if (inactivityRecords == 1 || hours > longestInactivity) longestInactivity = hours;
}

// A spell adds time only when both ends are real and in order. blocker_ is left alone: enabling
// the corrector again does not repair an interval that was partly disabled.
void DriftAccount::endDisabledSpell(std::optional<int64_t> time) {
  disabledOpen = false;
  if (disabledSince && time && *time >= *disabledSince) {
    disabledHundredths += *time - *disabledSince;
    disabledMarks.add(Span{*disabledSince, *time, disabledRecord_, 0},
                      static_cast<double>(*time - *disabledSince));
  }
  disabledSince.reset();
}

// The record enters no count and does not move lastTime. A left-out record with a real time stamp
// is given TimeBack, as there is no separate reason for it.
void DriftAccount::skip(const LogRecord& r) {
  spoil(timeOf(r) ? Reason::TimeBack : Reason::BadTime);
}

// A set with a bad time stamp or unsound values is counted but does not become lastSet_. The next
// sound set therefore closes an interval reaching back to the older set, and the reason spoilt in
// between keeps it out of the figures.
void DriftAccount::addTimeSet(int64_t number, const LogRecord& r, std::optional<int64_t> time,
                              bool wentBack) {
  ++timeSets;
  const bool coded = driftlog::setCodeName(r.valueC) != nullptr;
  // Code -2 goes to byCode[2]. This needs setCodeName to name no codes outside -1 to -6; a value
  // without a name goes to [0], even when it is no real percentage.
  ++byCode[coded ? -r.valueC : 0];
  // Sets by one program follow each other: its count is looked up once while it repeats.
  if (lastCount_ == nullptr || r.programName != lastProgramName_) {
    lastProgramName_ = r.programName;
    std::string name = programText(r);
    const auto known = byProgram.find(name);
    if (known != byProgram.end()) {
      // The pointer stays valid while other names are added, because inserting into a std::map
      // does not move its elements.
      lastCount_ = &known->second;
    } else if (byProgram.size() < 256) {
      lastCount_ = &byProgram.emplace(std::move(name), 0).first->second;
    } else {
      lastCount_ = &otherPrograms;
    }
  }
  ++*lastCount_;
  if (!time) return;
  // A clock value that is no time of day, or a code that is none and no percentage: the set
  // says nothing sound, and the interval around it is spoilt.
  const bool real = r.longValue >= 0 && r.longValue < hundredthsPerDay &&
                    (coded || (r.valueC >= 0 && r.valueC <= 100));
  if (!real) {
    ++badSets;
    spoil(Reason::BadSet);
    return;
  }
  const float error = driftlog::timeSetError(r);
  // Coded sets leave the corrections as they stand.
  if (!coded) {
    setCorrections(number, time, console::Value::singleValue(driftlog::quotient100(r.valueB)),
                   console::Value::singleValue(driftlog::quotient100(r.valueA)));
  }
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
    interval.percent = coded ? -1 : r.valueC;
    interval.name = r.programName;
    const int64_t length = *time - lastSet_->time;
    // The order decides which reason is reported when several apply: whatever happened between the
    // sets comes before the faults of the later set itself.
    if (blocker_ != Reason::Used) {
      interval.reason = blocker_;
    } else if (length < 0) {
      interval.reason = Reason::Backward;
    } else if (wentBack) {
      // The set is later than the last set but earlier than a record between them: sets at 10:00
      // and 11:00 with another record at 12:00 between give a positive length, yet the clock went
      // back.
      interval.reason = Reason::TimeBack;
    } else if (coded && r.valueC != static_cast<int16_t>(driftlog::TimeSetCode::LearningDisabled)) {
      // Intervals ending in LearningDisabled remain usable. With percent at -1 they count towards
      // the overall rate but not towards warm and cool.
      interval.reason = Reason::Coded;
    } else if (length < hundredthsPerHour) {
      // This also catches length 0, so a used interval has days() above zero when rate() divides
      // by it. Exactly one hour is still used, as are exactly 366 days.
      interval.reason = Reason::Short;
    } else if (length > 366 * hundredthsPerDay) {
      interval.reason = Reason::TooLong;
    }
    ++intervals;
    if (interval.reason == Reason::Used) {
      ++used;
      addToSample(interval.rate());
      drifts.add(Span{interval.from, interval.to, number, interval.rate()}, interval.rate());
    }
    if (interval.reason == Reason::Used || keepAll) keep(interval);
    latest.push_back(interval);
    if (latest.size() > tableRows) latest.pop_front();
  }
  // Any sound set starts the next interval, even when the one it closed was rejected, so one
  // backward step does not spoil the intervals after it.
  lastSet_ = LastSet{number, *time};
  // The corrector was off from the start of the interval on.
  blocker_ = disabledOpen ? Reason::Disabled : Reason::Used;
}

void DriftAccount::addToSample(double rate) {
  // Every sampleStride_-th rate; when the sample is full, every other one of it goes and the
  // stride doubles, so the sample stays spread evenly over the log.
  if (sampleSeen_++ % sampleStride_ != 0) return;
  if (sample_.empty()) sample_.reserve(1024);
  sample_.push_back(rate);
  if (sample_.size() <= sampleLimit) return;
  sampled = true;
  // Rounding up keeps both the first and the last element. At 1,000,001 rates the even positions
  // remain, 500,001 of them, and the next rate taken is two further on, which matches the doubled
  // stride.
  const size_t kept = (sample_.size() + 1) / 2;
  for (size_t i = 0; i < kept; ++i)
    sample_[i] = sample_[2 * i];
  sample_.resize(kept);
  sampleStride_ *= 2;
}

void DriftAccount::keep(const Interval& interval) {
  // The first failure sticks: nothing more is written, and forEachInterval then returns false
  // instead of giving an incomplete list.
  if (!failure.empty()) return;
  if (store_ == nullptr) {
    store_ = std::tmpfile();
    if (store_ == nullptr) {
      failure = std::string("cannot make a temporary file: ") + std::strerror(errno);
      return;
    }
    std::setvbuf(store_, nullptr, _IOFBF, size_t{1} << 16);
  }
  // Intervals are stored as raw bytes and read back by the same process, so Interval must stay
  // trivially copyable; a std::string member would break this.
  if (std::fwrite(&interval, sizeof interval, 1, store_) != 1) {
    failure = std::string("cannot write a temporary file: ") + std::strerror(errno);
    return;
  }
  ++stored_;
}

bool DriftAccount::forEachInterval(const std::function<void(const Interval&)>& each) {
  if (!failure.empty()) return false;
  if (store_ == nullptr) return true;
  // A stream needs a flush or a seek between writing and reading; the seek also lets the intervals
  // be gone through more than once.
  if (std::fflush(store_) != 0 || std::fseek(store_, 0, SEEK_SET) != 0) {
    failure = std::string("cannot read a temporary file: ") + std::strerror(errno);
    return false;
  }
  Interval interval;
  for (int64_t i = 0; i < stored_; ++i) {
    if (std::fread(&interval, sizeof interval, 1, store_) != 1) {
      failure = std::string("cannot read a temporary file: ") +
                (std::ferror(store_) ? std::strerror(errno) : "it is shorter");
      return false;
    }
    // The outlier mark is put on the copy just read, while the file keeps Used. It needs the
    // median from findMedianRate; before that, cutting is false and nothing is marked.
    if (interval.reason == Reason::Used && isOutlier(interval.rate()))
      interval.reason = Reason::Outlier;
    each(interval);
  }
  return true;
}

bool DriftAccount::isOutlier(double rate) const {
  if (!cutting) return false;
  const double off = std::fabs(rate - medianRate);
  // The factor 1.4826 scales the median absolute deviation to a standard deviation for normal
  // data, so the limit is five of those. With mad 0.2 it is about 1.48 a day; with mad 0.1 it
  // would be 0.74, and the floor of 1.0 applies, which also keeps near-equal rates when mad is 0.
  return off > 5 * 1.4826 * mad && off > 1.0;
}

void DriftAccount::setCorrections(int64_t number, std::optional<int64_t> time,
                                  console::Value warmValue, console::Value coolValue) {
  // The chart gets a mark even when the values repeat, but correctionsRecord and correctionsSince
  // move only when the displayed text changes.
  if (time) {
    warmCorrections.add(ValueMark{number, *time, plotted(warmValue)}, plotted(warmValue));
    coolCorrections.add(ValueMark{number, *time, plotted(coolValue)}, plotted(coolValue));
  }
  // The same values as before give the same text: no need to format them again.
  const std::array<double, 4> raw{static_cast<double>(warmValue.kind), plotted(warmValue),
                                  static_cast<double>(coolValue.kind), plotted(coolValue)};
  // The kind is compared as well as the number, since it may affect the text. The record number
  // check makes sure the first corrections are not mistaken for a repeat of the initial zeros.
  if (correctionsRecord > 0 && raw == lastCorrections_) return;
  lastCorrections_ = raw;
  std::string warmText = signedText(warmValue);
  std::string coolText = signedText(coolValue);
  if (warmText == warm && coolText == cool) return;
  warm = std::move(warmText);
  cool = std::move(coolText);
  correctionsRecord = number;
  correctionsSince = time;
}

namespace {

// Reorders `values`, which must not be empty. For {4, 1, 3, 2} the upper middle is 3, the largest
// value before it is 2, and the median is 2.5.
double medianOf(std::vector<double>& values) {
  const size_t n = values.size();
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(n / 2),
                   values.end());
  const double upper = values[n / 2];
  if (n % 2 == 1) return upper;
  const double lower =
      *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(n / 2));
  return (lower + upper) / 2;
}

// The two-sided 95 % quantile of Student's t with `freedom` degrees of freedom.
double studentT95(double freedom) {
  // Each tail holds 2.5 %. `freedom` must be above zero; the result is about 12.7 for 1 and nears
  // 1.96 as it grows.
  return boost::math::quantile(boost::math::complement(boost::math::students_t(freedom), 0.025));
}

}  // namespace

// The sums of the second look, every one shifted by the median rate, so that a long run of
// nearly equal rates loses no digits to the squares.
struct DriftAccount::Sums {
  int64_t n = 0;
  double d = 0, e = 0, ee = 0;  // days, shifted error, its square over days
  // From the intervals with a percentage: products of warm days (a), cool days (b) and shifted
  // error (e), each over the interval's days, then the day-weighted sums of the percentage less
  // 50.
  double aa = 0, ab = 0, bb = 0, ae = 0, be = 0, see = 0, pd = 0, ppd = 0, pdays = 0;
};

// The used intervals' drift by the program of their later set: the first 256 names, and the
// rest together.
struct DriftAccount::ProgramTally {
  std::map<std::string, ProgramDrift> programs;
  ProgramDrift others{"(other programs)", 0, 0, 0};
  // Points into `programs` or at `others`, so a tally must be passed by reference and not copied.
  ProgramDrift* last = nullptr;
  std::array<console::Byte, 8> lastName{};
};

// Call once after the last record, since an open spell is added up to the last time stamp here.
// The median must come before the second look, which uses it to cut outliers and shift the sums.
// If that read fails, figures.n stays 0.
void DriftAccount::finish() {
  if (disabledOpen && disabledSince && lastTime && *lastTime > *disabledSince)
    disabledHundredths += *lastTime - *disabledSince;
  if (sample_.empty()) return;
  findMedianRate();
  Sums s;
  ProgramTally programs;
  if (!secondLook(s, programs)) return;
  figures.n = s.n;
  if (figures.n == 0) return;
  addDriftFigures(s);
  separateWarmAndCool(s);
  rankPrograms(programs);
}

void DriftAccount::findMedianRate() {
  sampleSize = sample_.size();
  medianRate = medianOf(sample_);
  // The sample is overwritten by its deviations to save a second array. Rates 1, 2, 3, 4, 12 have
  // median 3 and deviations 2, 1, 0, 1, 9, so mad is 1 and the limit 7.41: the 12 is cut.
  for (double& rate : sample_)
    rate = std::fabs(rate - medianRate);
  mad = medianOf(sample_);
  sample_.clear();
  sample_.shrink_to_fit();
  cutting = used >= 5;
  // These rows were copied before the median was known, so they are marked here separately from
  // those in the file.
  for (Interval& interval : latest) {
    if (interval.reason == Reason::Used && isOutlier(interval.rate()))
      interval.reason = Reason::Outlier;
  }
}

bool DriftAccount::secondLook(Sums& s, ProgramTally& programs) {
  return forEachInterval([&](const Interval& interval) {
    if (interval.reason != Reason::Used) {
      if (interval.reason == Reason::Outlier) ++outliers;
      return;
    }
    addUsed(s, interval);
    tallyProgram(programs, interval);
  });
}

void DriftAccount::addUsed(Sums& s, const Interval& interval) {
  const double d = interval.days();
  const double error = static_cast<double>(interval.error);
  // With a median rate of 2, an error of 7 over 3 days leaves e = 1 and adds 1/3 to ee. Dividing
  // the square by the days weights intervals as if the error's variance grew with their length.
  const double e = error - medianRate * d;  // the error the median rate leaves
  const double rate = interval.rate();
  ++s.n;
  s.d += d;
  s.e += e;
  s.ee += e * e / d;
  figures.errorSum += error;
  const bool first = s.n == 1;
  if (first || rate < figures.lowRate) figures.lowRate = rate;
  if (first || rate > figures.highRate) figures.highRate = rate;
  if (first || error < figures.lowError) figures.lowError = error;
  if (first || error > figures.highError) figures.highError = error;
  if (interval.percent >= 0) addWithPercent(s, interval, d, e, rate);
}

void DriftAccount::addWithPercent(Sums& s, const Interval& interval, double d, double e,
                                  double rate) {
  // addTimeSet lets through percentages from 0 to 100 only, which is what the 101 entries rely on.
  DriftFigures::ByPercent& at = figures.byPercent[static_cast<size_t>(interval.percent)];
  if (at.n == 0 || rate < at.low) at.low = rate;
  if (at.n == 0 || rate > at.high) at.high = rate;
  // The first five rates fill the sample; after that the scrambled count picks a slot among n + 1,
  // and a slot of 5 or more drops the rate. No random source is used, so the same log gives the
  // same chart.
  const size_t slot = at.n < 5 ? static_cast<size_t>(at.n)
                               : static_cast<size_t>((at.n * 2654435761u >> 7) % (at.n + 1));
  if (slot < 5) at.sample[slot] = rate;
  ++at.n;
  const double p = interval.percent / 100.0;
  // The days are split by the warm share, so a + b = d. At 30 % over 2 days a is 0.6 and b is 1.4,
  // which adds 0.18 to aa, 0.42 to ab and 0.98 to bb.
  const double a = d * p, b = d * (1 - p);
  s.aa += a * a / d;
  s.ab += a * b / d;
  s.bb += b * b / d;
  s.ae += a * e / d;
  s.be += b * e / d;
  s.see += e * e / d;
  const double shifted = interval.percent - 50.0;
  s.pd += shifted * d;
  s.ppd += shifted * shifted * d;
  s.pdays += d;
  ++figures.withPercent;
}

void DriftAccount::tallyProgram(ProgramTally& programs, const Interval& interval) {
  // Sets by one program follow each other: its entry is looked up once while it repeats.
  if (!programs.last || interval.name != programs.lastName) {
    programs.lastName = interval.name;
    // The record is a mere carrier for the name, so that programText spells it as it does for the
    // counts by program.
    driftlog::LogRecord r;
    r.programName = interval.name;
    std::string name = programText(r);
    if (name.empty()) name = "(no name)";
    auto at = programs.programs.find(name);
    if (at == programs.programs.end() && programs.programs.size() < 256)
      at = programs.programs.emplace(name, ProgramDrift{name, 0, 0, 0}).first;
    programs.last = at == programs.programs.end() ? &programs.others : &at->second;
  }
  ProgramDrift& p = *programs.last;
  ++p.n;
  p.errorSum += static_cast<double>(interval.error);
  p.daysSum += interval.days();
}

void DriftAccount::addDriftFigures(const Sums& s) {
  DriftFigures& f = figures;
  f.daysSum = s.d;
  // Adding the median back gives errorSum / daysSum, without the loss of digits.
  f.rate = medianRate + s.e / s.d;
  if (f.n >= 2) {
    // This equals the sum of (e - r * d)² / d around the fitted shifted rate r; rounding can take
    // it just below zero, hence the clamp. Two one-day intervals with errors 1 and 3 give a
    // residual of 2, a standard error of 1 and bounds of 2 ± 12.7.
    const double residual = std::max(0.0, s.ee - s.e * s.e / s.d);
    const double half = studentT95(static_cast<double>(f.n - 1)) *
                        std::sqrt(residual / static_cast<double>(f.n - 1) / s.d);
    f.bounds = Bounds{f.rate - half, f.rate + half};
  }
  if (f.withPercent > 0) {
    const double mean = s.pd / s.pdays;
    // Equal days at 40 % and 60 % give a mean of 0 and a mean square of 100, so a spread of 10
    // points. The shift by 50 does not change the spread.
    f.percentSpread = std::sqrt(std::max(0.0, s.ppd / s.pdays - mean * mean));
  }
}

// Fits e = w * a + c * b by weighted least squares, where w and c are the warm and cool rates less
// the median. If the percentages hardly differ, a and b are nearly proportional and the two cannot
// be told apart.
void DriftAccount::separateWarmAndCool(const Sums& s) {
  DriftFigures& f = figures;
  const double det = s.aa * s.bb - s.ab * s.ab;
  // Two rates are fitted, so at least three intervals are needed to leave a degree of freedom for
  // the bounds.
  if (f.withPercent < 3) {
    f.why = "fewer than 3 intervals with a percentage";
    return;
  }
  // Written as !(det > 0) so that a NaN is refused along with zero and negative values.
  if (f.percentSpread < 5 || !(det > 0)) {
    f.why = "the warm shares spread under 5 points";
    return;
  }
  f.separable = true;
  const double w = (s.bb * s.ae - s.ab * s.be) / det;
  const double c = (s.aa * s.be - s.ab * s.ae) / det;
  const double freedom = static_cast<double>(f.withPercent - 2);
  const double residual = std::max(0.0, s.see - w * s.ae - c * s.be);
  const double variance = f.withPercent > 2 ? residual / freedom : 0;
  const double t = studentT95(freedom);
  // bb / det and aa / det are the diagonal of the inverted matrix, which turns the residual
  // variance into that of w and c.
  const double warmHalf = t * std::sqrt(variance * s.bb / det);
  const double coolHalf = t * std::sqrt(variance * s.aa / det);
  // Because a + b = d, taking medianRate * d off the error lowers both rates by exactly
  // medianRate, so adding it back to both restores them.
  f.warm = medianRate + w;
  f.cool = medianRate + c;
  f.warmBounds = Bounds{f.warm - warmHalf, f.warm + warmHalf};
  f.coolBounds = Bounds{f.cool - coolHalf, f.cool + coolHalf};
}

void DriftAccount::rankPrograms(ProgramTally& programs) {
  for (auto& [name, p] : programs.programs)
    programDrifts.push_back(std::move(p));
  // The map delivers the programs by name, and the stable sort keeps that order among equal
  // counts.
  std::stable_sort(programDrifts.begin(), programDrifts.end(),
                   [](const ProgramDrift& x, const ProgramDrift& y) { return x.n > y.n; });
  ProgramDrift& others = programs.others;
  // Programs ranked after the tenth join the names beyond the tally's limit in one entry. It is
  // appended last, whatever its count, so the list can hold eleven entries.
  for (size_t i = 10; i < programDrifts.size(); ++i) {
    others.n += programDrifts[i].n;
    others.errorSum += programDrifts[i].errorSum;
    others.daysSum += programDrifts[i].daysSum;
  }
  if (programDrifts.size() > 10) programDrifts.resize(10);
  if (others.n > 0) programDrifts.push_back(others);
}

}  // namespace hosted
