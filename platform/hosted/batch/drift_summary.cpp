// driftlog --summary, and the lines of the summary that the chart shows too.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "console/files.h"
#include "platform/hosted/batch/batch.h"
#include "platform/hosted/batch/drift.h"
#include "platform/hosted/batch/log_records.h"
#include "platform/hosted/text/output.h"

namespace hosted {

namespace {

using console::Value;

// "Name : value", the names in one column.
std::string named(const std::string& name, const std::string& value) {
  // Names are measured in bytes, which suits the ASCII labels passed in. "Records" gets 11 spaces;
  // a name longer than 18 would push its colon to the right.
  constexpr size_t width = 18;
  std::string line = name;
  if (line.size() < width) line.append(width - line.size(), ' ');
  // An empty value makes the line a heading for the list below it and leaves no space at its end.
  line += value.empty() ? " :" : " : " + value;
  return line;
}

// Only 1 takes the singular, so 0 reads as "0 records".
std::string count(int64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string fixed(double x) {
  return numberText(Value::doubleValue(x));
}
std::string withSign(double x) {
  return signedText(Value::doubleValue(x));
}

// The columns a UTF-8 text takes: one a glyph.
size_t columnsOf(const std::string& text) {
  // Bytes of the form 10xxxxxx continue a glyph and are not counted, so a two-byte letter such as
  // C3 A9 adds one column, not two.
  size_t n = 0;
  for (char c : text)
    n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

// A sub-list: "  name : value" lines, the names in a column as wide as the longest.
void addList(std::vector<std::string>& lines,
             const std::vector<std::pair<std::string, int64_t>>& items) {
  // With the indent of two, a minimum of 16 puts the colons in the same column as the 18 that
  // named uses. A longer name moves the whole list's colons.
  size_t width = 16;
  for (const auto& [name, n] : items)
    width = std::max(width, columnsOf(name));
  for (const auto& [name, n] : items) {
    std::string line = "  " + name;
    // Padding counts columns, not bytes, or names with accents would fall out of line. The width
    // is at least that of the widest name, so the unsigned difference cannot wrap.
    line.append(width - columnsOf(name), ' ');
    lines.push_back(line + " : " + std::to_string(n));
  }
}

// A rate as the figures show it: with its sign, and "+0.00" for a rate that rounds to zero.
std::string rateText(double x) {
  // A value such as -0.004 is rounded to "-0.00" first, so the test is made on the text and not on
  // the number.
  std::string text = withSign(x);
  if (text == "-0.00") text = "+0.00";
  return text;
}

void addIntervals(std::vector<std::string>& lines, DriftAccount& a) {
  lines.push_back("");
  // Without intervals the section is this one sentence, with no table and no explanation of the
  // "Used" column.
  if (a.intervals == 0) {
    lines.push_back("No intervals: fewer than two time sets with a real time stamp.");
    return;
  }
  // The account may keep fewer intervals than it counted; the heading then says that the table is
  // only the tail.
  if (a.intervals > static_cast<int64_t>(a.latest.size())) {
    lines.push_back("Intervals (the last " + std::to_string(a.latest.size()) + " of " +
                    std::to_string(a.intervals) + "):");
  } else {
    lines.push_back("Intervals:");
  }
  struct Row {
    std::string from, to, days, error, rate, used;
  };
  // The rows are made into text first, because the column widths are known only once every cell
  // has been measured.
  std::vector<Row> rows;
  // These minimums also cover the headings, which are not measured: "Error (s)" takes 9 of its 10
  // columns. Smaller values could make the padding in the line function wrap.
  size_t daysWidth = 9, errorWidth = 10, rateWidth = 9;
  for (const Interval& interval : a.latest) {
    // An interval turned down for another reason gets an empty rate cell, and its reason stands in
    // the last column.
    const bool rated = interval.reason == Reason::Used || interval.reason == Reason::Outlier;
    Row row{timeText(interval.from, ' ', false),
            timeText(interval.to, ' ', false),
            fixed(interval.days()),
            signedText(Value::singleValue(interval.error)),
            rated ? rateText(interval.rate()) : std::string(),
            interval.reason == Reason::Used ? std::string("yes") : reasonName(interval.reason)};
    daysWidth = std::max(daysWidth, row.days.size());
    errorWidth = std::max(errorWidth, row.error.size());
    rateWidth = std::max(rateWidth, row.rate.size());
    rows.push_back(std::move(row));
  }
  // Lays out headings and rows alike: the two times are padded on the right, the three figures on
  // the left so that their ends line up.
  const auto line = [&](const Row& r) {
    std::string text = r.from;
    // Capping the size at the column width gives a longer text no padding, where a plain unsigned
    // difference would wrap to a huge count.
    text.append(18 - std::min<size_t>(18, r.from.size()), ' ');
    text += r.to;
    text.append(17 - std::min<size_t>(17, r.to.size()), ' ');
    text.append(daysWidth - r.days.size(), ' ');
    text += r.days + ' ';
    text.append(errorWidth - r.error.size(), ' ');
    text += r.error + ' ';
    text.append(rateWidth - r.rate.size(), ' ');
    text += r.rate + "  " + r.used;
    return text;
  };
  lines.push_back(line(Row{"From", "To", "Days", "Error (s)", "s/day", "Used"}));
  for (const Row& row : rows)
    lines.push_back(line(row));
  // These lines only describe the rules; the reasons are already set on the intervals when they
  // get here. A change to those rules has to be repeated in this text.
  lines.push_back("Used: the later set has a percentage or says \"Learning disabled\", the");
  lines.push_back("interval lasts from an hour to 366 days, no disabled, date-set, unknown,");
  lines.push_back("bad-time, bad-set or time-back record lies between the sets, and the rate");
  lines.push_back("lies within 5 scaled MADs (or 1 s/day) of the median (else an outlier).");
}

// The headline and the figures under it.
void addDrift(std::vector<std::string>& lines, DriftAccount& a) {
  const DriftFigures& f = a.figures;
  lines.push_back("");
  // The closing half of a bracket that both headlines open themselves, as in "(12 of 15
  // intervals)".
  const std::string of = std::to_string(f.n) + " of " + std::to_string(a.intervals) + " intervals)";
  // Every figure further down, the list by program included, rests on used intervals, so the
  // section ends at the headline.
  if (f.n == 0) {
    lines.push_back("Residual drift: none (" + of);
    return;
  }
  lines.push_back("Residual drift: " + rateText(f.rate) + " s/day over " + fixed(f.daysSum) +
                  " days (" + of);
  // The bounds are optional, since a single interval shows no spread to work them out from.
  lines.push_back(named("Confidence (95 %)", f.bounds ? rateText(f.bounds->low) + " to " +
                                                            rateText(f.bounds->high) + " s/day"
                                                      : std::string("not known (one interval)")));
  if (f.separable) {
    lines.push_back(named("Warm drift", rateText(f.warm) +
                                            " s/day (95 %: " + rateText(f.warmBounds.low) + " to " +
                                            rateText(f.warmBounds.high) + ")"));
    lines.push_back(named("Cool drift", rateText(f.cool) +
                                            " s/day (95 %: " + rateText(f.coolBounds.low) + " to " +
                                            rateText(f.coolBounds.high) + ")"));
  } else {
    // The account supplies the reason, so the reader sees why the two drifts could not be told
    // apart.
    lines.push_back(named("Warm and cool", "not separable (" + f.why + ")"));
  }
  lines.push_back(named("Interval drifts", "median " + rateText(a.medianRate) + " s/day, " +
                                               rateText(f.lowRate) + " to " + rateText(f.highRate) +
                                               " s/day"));
  // Finding no outliers and not looking for them are different results. The MAD is shown only when
  // it served for a cut.
  if (a.cutting) {
    lines.push_back(named("Outliers", (a.outliers == 0 ? std::string("none")
                                                       : count(a.outliers, "interval left out",
                                                               "intervals left out")) +
                                          " (MAD " + fixed(a.mad) + " s/day)"));
  } else {
    lines.push_back(named("Outliers", "not sought (fewer than 5 used intervals)"));
  }
  // Warns that the median and the MAD above come from a sample and not from every interval.
  if (a.sampled) {
    lines.push_back(named("  sampled", "median and MAD of " + std::to_string(a.sampleSize) +
                                           " evenly spread intervals"));
  }
  lines.push_back(named("Drift by program", ""));
  // The same layout as addList, written out here because the values are rates and not counts.
  size_t width = 16;
  for (const ProgramDrift& p : a.programDrifts)
    width = std::max(width, columnsOf(p.name));
  for (const ProgramDrift& p : a.programDrifts) {
    std::string line = "  " + p.name;
    line.append(width - columnsOf(p.name), ' ');
    // Total error over total days weights each interval by its length: 2 s over 1 day and 4 s over
    // 5 days give 1.00 s/day, where the mean of the two rates would be 1.40.
    lines.push_back(line + " : " + rateText(p.errorSum / p.daysSum) + " s/day over " +
                    fixed(p.daysSum) + " days (" + count(p.n, "interval", "intervals") + ")");
  }
}

}  // namespace

// Fills the account from an opened log in a fixed order: handlers, records, trailing bytes, then
// finish. False means that the account is incomplete and must not be shown.
bool readAccount(LogRecords& log, DriftAccount& account) {
  account.logName = log.name() == "-" ? "standard input" : log.name();
  // Set before the walk so that skipped records reach the account too. The handler stays in the
  // log and refers to the account, which therefore has to live as long as the log is still read.
  log.onSkipped = [&](driftlog::RecordBytes bytes) { account.skip(driftlog::decodeRecord(bytes)); };
  const bool read = log.forEach([&](int64_t number, driftlog::RecordBytes bytes) {
    account.add(number, driftlog::decodeRecord(bytes));
    // Returning false stops the walk at the first record that the account fails on.
    return account.failure.empty();
  });
  // Known once the records are read: a stream's are at its end.
  account.trailingBytes = log.trailingBytes();
  // The closing work is done only on a complete read. It can fail as well, which is why the
  // failure text is tested after it and not before.
  if (read) account.finish();
  if (!account.failure.empty()) {
    std::fprintf(stderr, "driftlog: %s\n", account.failure.c_str());
    return false;
  }
  // A read that failed without a failure text in the account is still passed on as false.
  return read;
}

// The frame that the summary and the JSON share: open, read, make the text, write. The result is 1
// if the log does not open, otherwise what the buffer's finish returns; make is called only for a
// fully read log.
int writeAccount(std::FILE* out, const char* what,
                 const std::function<std::string(DriftAccount&)>& make) {
  LogRecords log;
  if (!log.open()) return 1;
  DriftAccount account;
  const bool read = readAccount(log, account);
  OutputBuffer buffer(out, 0);
  // Nothing of a log that failed under us: a summary of part of it would mislead.
  if (read) buffer.append(make(account));
  return buffer.finish(read, what);
}

namespace {

// The records: how many, their time span, the odd ones and the count of each kind.
void addRecords(std::vector<std::string>& lines, DriftAccount& a) {
  lines.push_back(named("Records", std::to_string(a.records)));
  lines.push_back(named("Trailing bytes",
                        a.trailingBytes == 0
                            ? std::string("none")
                            : std::to_string(a.trailingBytes) + " (not a whole record, not read)"));
  if (a.earliest) {
    // Times are in hundredths of a second, so a span of 4320000 shows as 0.50 days.
    const double days = static_cast<double>(*a.latestTime - *a.earliest) / 8640000;
    lines.push_back(named("Span", timeText(*a.earliest, ' ', false) + " to " +
                                      timeText(*a.latestTime, ' ', false) + " (" + fixed(days) +
                                      " days)"));
  } else {
    lines.push_back(named("Span", "none: no record has a real time stamp"));
  }
  // This line is shown even when the count is zero, while the two after it appear only when there
  // is something to report.
  lines.push_back(
      named("Bad time stamps", a.badTimes == 0 ? "none" : count(a.badTimes, "record", "records")));
  if (a.backwards > 0)
    lines.push_back(named("Time going back", count(a.backwards, "record", "records")));
  if (a.badSets > 0)
    lines.push_back(named("Bad sets", count(a.badSets, "time set", "time sets") +
                                          " (no time of day, or no code or percentage)"));
  // An empty log gets no heading, and addList then adds nothing for its empty list.
  if (a.records > 0) lines.push_back(named("Records by kind", ""));
  std::vector<std::pair<std::string, int64_t>> kinds;
  for (int k = 0; k < driftlog::entryKindCount; ++k) {
    if (a.byKind[static_cast<size_t>(k)] > 0)
      kinds.emplace_back(driftlog::entryKindName(static_cast<driftlog::EntryKind>(k)),
                         a.byKind[static_cast<size_t>(k)]);
  }
  addList(lines, kinds);
}

// The time sets: how many, by program and by code.
void addTimeSets(std::vector<std::string>& lines, DriftAccount& a) {
  // Taken as a difference, so the two parts on the line always add up to the total.
  const int64_t coded = a.timeSets - a.byCode[0];
  lines.push_back(named("Time sets", std::to_string(a.timeSets) + " (" +
                                         std::to_string(a.byCode[0]) + " with a percentage, " +
                                         std::to_string(coded) + " with a code)"));
  if (a.timeSets > 0) {
    // Works on a copy, so sorting, cutting and renaming leave the account as it was. The stable
    // sort keeps programs with equal counts in the account's order.
    std::vector<std::pair<std::string, int64_t>> programs(a.byProgram.begin(), a.byProgram.end());
    std::stable_sort(programs.begin(), programs.end(),
                     [](const auto& x, const auto& y) { return x.second > y.second; });
    int64_t others = a.otherPrograms;
    constexpr size_t shownPrograms = 10;
    // The counts past the tenth program have to be added up before resize drops them. With 12
    // programs, the last two at 3 and 1, and 5 already in otherPrograms, the lumped line shows 9.
    for (size_t i = shownPrograms; i < programs.size(); ++i)
      others += programs[i].second;
    if (programs.size() > shownPrograms) programs.resize(shownPrograms);
    for (auto& [name, n] : programs) {
      if (name.empty()) name = "(no name)";
    }
    // Added after the sort, so it stays last even when it is the largest.
    if (others > 0) programs.emplace_back("(other programs)", others);
    lines.push_back(named("Sets by program", ""));
    addList(lines, programs);
    std::vector<std::pair<std::string, int64_t>> codes;
    if (a.byCode[0] > 0) codes.emplace_back("percentage", a.byCode[0]);
    // Slot c counts the sets with code -c, so the index is negated to look up the name: slot 3
    // belongs to code -3.
    for (int c = 1; c <= driftlog::setCodeCount; ++c) {
      if (a.byCode[static_cast<size_t>(c)] > 0)
        codes.emplace_back(driftlog::setCodeName(static_cast<int16_t>(-c)),
                           a.byCode[static_cast<size_t>(c)]);
    }
    lines.push_back(named("Sets by code", ""));
    addList(lines, codes);
  }
}

// The corrector's state: the corrections now, the kills, the disabled spells, the inactivity.
void addState(std::vector<std::string>& lines, DriftAccount& a) {
  if (a.correctionsRecord > 0) {
    // The corrections are printed as the text the account holds, without being rounded again.
    lines.push_back(named("Corrections now", "warm " + a.warm + ", cool " + a.cool));
    // The corrections can be known while their time is not; the record number still tells where
    // they came from.
    lines.push_back(named("  since", (a.correctionsSince ? timeText(*a.correctionsSince, ' ')
                                                         : std::string("a bad time stamp")) +
                                         ", record " + std::to_string(a.correctionsRecord)));
  } else {
    lines.push_back(named("Corrections now", "not in the log"));
  }
  std::string kills = a.kills == 0 ? std::string("none") : std::to_string(a.kills);
  // The time is added only if it is known, so a count can stand alone.
  if (a.lastKill) kills += ", the last " + timeText(*a.lastKill, ' ');
  lines.push_back(named("Kills", kills));
  if (a.disabledSpells == 0) {
    lines.push_back(named("Disabled", "never"));
  } else {
    lines.push_back(
        named("Disabled", count(a.disabledSpells, "spell", "spells") + ", " +
                              fixed(static_cast<double>(a.disabledHundredths) / 360000) +
                              " hours in all"));
    // A spell still open at the end of the log has no closing record, so its hours run to the last
    // time. This needs lastTime to be set whenever disabledSince is.
    if (a.disabledOpen) {
      lines.push_back(named("  still disabled", a.disabledSince
                                                    ? "since " + timeText(*a.disabledSince, ' ') +
                                                          " (counted to " +
                                                          timeText(*a.lastTime, ' ', false) + ")"
                                                    : std::string("since a bad time stamp")));
    }
  }
  if (a.inactivityRecords == 0) {
    lines.push_back(named("Inactivity", "none logged"));
  } else {
    lines.push_back(named("Inactivity", fixed(a.inactiveHours) + " hours in " +
                                            count(a.inactivityRecords, "record", "records")));
    // Shown as the single-precision value it was logged as, while the sum above it is shown as a
    // double.
    lines.push_back(
        named("  longest", numberText(Value::singleValue(a.longestInactivity)) + " hours"));
  }
  // Negative values are left out of the sum, so they are counted here to show that the hours do
  // not cover every record.
  if (a.oddInactivity > 0) {
    lines.push_back(named("  odd values",
                          count(a.oddInactivity, "record", "records") + " (negative, not summed)"));
  }
}

}  // namespace

// The order of the calls is the order on the page. The lines carry no line ends, so each caller
// can set them out in its own way.
std::vector<std::string> summaryLines(DriftAccount& a) {
  std::vector<std::string> lines;
  addRecords(lines, a);
  addTimeSets(lines, a);
  addState(lines, a);
  addDrift(lines, a);
  addIntervals(lines, a);
  return lines;
}

int writeDriftSummary(std::FILE* out) {
  return writeAccount(out, "summary", [](DriftAccount& account) {
    std::string text;
    for (const std::string& line : summaryLines(account)) {
      text += line;
      // Every line gets its line end here, the last one included.
      text += '\n';
    }
    return text;
  });
}

}  // namespace hosted
