// driftlog --intervals (a CSV row per interval between time sets) and driftlog --json (the
// summary's figures as one JSON object).
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/hosted/batch/batch.h"
#include "platform/hosted/batch/drift.h"
#include "platform/hosted/batch/log_records.h"
#include "platform/hosted/text/output.h"

namespace hosted {

namespace {

using console::Value;
using Json = nlohmann::ordered_json;

// A CSV field: quoted when it holds a comma, a quote or a line end, quotes doubled.
std::string csvField(const std::string& text) {
  // Text with none of these characters goes out as it stands. Otherwise the whole field is wrapped
  // in quotes, so a"b comes out as "a""b".
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    out.push_back(c);
    // The quote itself is already in the output, so this second one completes the doubled pair.
    if (c == '"') out.push_back('"');
  }
  return out + "\"";
}

// Appends v with exactly the given number of places, whatever the locale: 1.5 with 6 places gives
// 1.500000. The largest double has 309 digits before the point, so 400 characters hold it with the
// sign, the point and the 6 places used here.
void appendDecimals(std::string& out, double v, int places) {
  char text[400];
  const std::to_chars_result r =
      std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, places);
  out.append(text, r.ptr);
}

// programText takes a whole record, so the bare name is put into an otherwise default one and is
// spelled as it would be for a real record.
std::string nameOf(const std::array<console::Byte, 8>& name) {
  driftlog::LogRecord r;
  r.programName = name;
  return programText(r);
}

// A figure as the summary shows it, rounded to its two decimals, as a JSON number.
Json shown(double v) {
  // The value goes through the summary's own number text and is parsed back, so both outputs round
  // alike.
  const std::string text = numberText(Value::doubleValue(v));
  const double rounded = std::strtod(text.c_str(), nullptr);
  // A small negative such as -0.004 reads back as negative zero, which would be written as -0.0;
  // it equals 0, so plain zero replaces it.
  return rounded == 0 ? 0.0 : rounded;
}

Json bounds(const Bounds& b) {
  // A braced list made up only of pairs that start with a string becomes a JSON object; the other
  // nested lists below rely on this too.
  return Json{{"low", shown(b.low)}, {"high", shown(b.high)}};
}

Json timeOrNull(const std::optional<int64_t>& time) {
  return time ? Json(timeText(*time)) : Json(nullptr);
}

// The JSON type keeps keys in the order they are added, so the order of the assignments here is
// the order in the output.
Json summaryJson(DriftAccount& a) {
  Json j;
  j["records"] = a.records;
  j["trailing_bytes"] = a.trailingBytes;
  if (a.earliest) {
    // Only earliest is tested, so latestTime has to be set whenever earliest is. Times count
    // hundredths of a second, 8640000 to a day: a difference of 12960000 gives 1.5 days.
    j["span"] = {{"from", timeText(*a.earliest)},
                 {"to", timeText(*a.latestTime)},
                 {"days", shown(static_cast<double>(*a.latestTime - *a.earliest) / 8640000)}};
  } else {
    j["span"] = nullptr;
  }
  j["bad_time_stamps"] = a.badTimes;
  j["time_going_back"] = a.backwards;
  j["bad_sets"] = a.badSets;
  Json kinds = Json::object();
  for (int k = 0; k < driftlog::entryKindCount; ++k) {
    if (a.byKind[static_cast<size_t>(k)] > 0)
      kinds[driftlog::entryKindName(static_cast<driftlog::EntryKind>(k))] =
          a.byKind[static_cast<size_t>(k)];
  }
  j["records_by_kind"] = kinds;
  Json sets;
  sets["total"] = a.timeSets;
  // Slot 0 of byCode counts the sets with a percentage, so the rest of the total are those with a
  // code.
  sets["with_percentage"] = a.byCode[0];
  sets["with_code"] = a.timeSets - a.byCode[0];
  Json programs = Json::object();
  for (const auto& [name, n] : a.byProgram)
    programs[name.empty() ? "(no name)" : name] = n;
  if (a.otherPrograms > 0) programs["(other programs)"] = a.otherPrograms;
  sets["by_program"] = programs;
  Json codes = Json::object();
  if (a.byCode[0] > 0) codes["percentage"] = a.byCode[0];
  for (int c = 1; c <= 6; ++c) {
    if (a.byCode[static_cast<size_t>(c)] > 0)
      codes[driftlog::setCodeName(static_cast<int16_t>(-c))] = a.byCode[static_cast<size_t>(c)];
  }
  sets["by_code"] = codes;
  j["time_sets"] = sets;
  // A record number above 0 marks that corrections were found. They are held as text and parsed
  // directly, so they are not rounded to two decimals like the other figures.
  if (a.correctionsRecord > 0) {
    j["corrections_now"] = {{"warm", std::strtod(a.warm.c_str(), nullptr)},
                            {"cool", std::strtod(a.cool.c_str(), nullptr)},
                            {"since", timeOrNull(a.correctionsSince)},
                            {"record", a.correctionsRecord}};
  } else {
    j["corrections_now"] = nullptr;
  }
  j["kills"] = {{"count", a.kills}, {"last", timeOrNull(a.lastKill)}};
  // Hundredths of a second divide by 360000 to give hours, so 540000 is 1.5. A null start means
  // either that no spell is open or that the open one began at an unknown time.
  j["disabled"] = {
      {"spells", a.disabledSpells},
      {"hours", shown(static_cast<double>(a.disabledHundredths) / 360000)},
      {"still_disabled_since", a.disabledOpen ? timeOrNull(a.disabledSince) : Json(nullptr)}};
  j["inactivity"] = {
      {"records", a.inactivityRecords},
      {"hours", shown(a.inactiveHours)},
      {"longest_hours",
       a.inactivityRecords > 0 ? shown(static_cast<double>(a.longestInactivity)) : Json(nullptr)},
      {"odd_values", a.oddInactivity}};

  const DriftFigures& f = a.figures;
  Json drift;
  // With no used interval the rate is null rather than 0, which would read as a measured lack of
  // drift.
  drift["rate"] = f.n > 0 ? shown(f.rate) : Json(nullptr);
  drift["days"] = shown(f.daysSum);
  drift["used"] = f.n;
  drift["intervals"] = a.intervals;
  drift["confidence_95"] = f.bounds ? bounds(*f.bounds) : Json(nullptr);
  drift["outliers"] = a.outliers;
  // Tells an outlier count of 0 after a search from a 0 where no search was made.
  drift["outliers_sought"] = a.cutting;
  j["residual_drift"] = drift;
  if (f.n > 0) {
    j["interval_drifts"] = {{"median", shown(a.medianRate)}, {"mad", shown(a.mad)},
                            {"low", shown(f.lowRate)},       {"high", shown(f.highRate)},
                            {"sampled", a.sampled},          {"sample_size", a.sampleSize}};
  } else {
    j["interval_drifts"] = nullptr;
  }
  if (f.separable) {
    j["warm_and_cool"] = {{"separable", true},
                          {"warm", shown(f.warm)},
                          {"warm_95", bounds(f.warmBounds)},
                          {"cool", shown(f.cool)},
                          {"cool_95", bounds(f.coolBounds)}};
  } else {
    j["warm_and_cool"] = {{"separable", false}, {"reason", f.n > 0 ? f.why : "no used interval"}};
  }
  // Starting from an array makes an empty list come out as [] and not as null.
  Json byProgram = Json::array();
  for (const ProgramDrift& p : a.programDrifts) {
    byProgram.push_back({{"program", p.name},
                         {"rate", shown(p.errorSum / p.daysSum)},
                         {"days", shown(p.daysSum)},
                         {"intervals", p.n}});
  }
  j["drift_by_program"] = byProgram;
  Json table = Json::array();
  for (const Interval& i : a.latest) {
    // Only used intervals and outliers show a rate here; for the others it is null and the reason
    // says why.
    const bool rated = i.reason == Reason::Used || i.reason == Reason::Outlier;
    table.push_back({{"from_record", i.fromRecord},
                     {"to_record", i.toRecord},
                     {"from", timeText(i.from)},
                     {"to", timeText(i.to)},
                     {"days", shown(i.days())},
                     {"error_s", shown(static_cast<double>(i.error))},
                     {"rate_s_per_day", rated ? shown(i.rate()) : Json(nullptr)},
                     {"used", i.reason == Reason::Used},
                     {"reason", i.reason == Reason::Used ? Json(nullptr) : reasonName(i.reason)}});
  }
  j["latest_intervals"] = table;
  return j;
}

}  // namespace

int writeDriftIntervals(std::FILE* out) {
  LogRecords log;
  if (!log.open()) return 1;
  DriftAccount account;
  // Has to be set before readAccount fills the account, because the rows are drawn from it
  // afterwards.
  account.keepAll = true;
  bool read = readAccount(log, account);
  OutputBuffer buffer(out, 0);
  // A failed read ends here, before even the heading row is added.
  if (!read) return buffer.finish(false, "intervals");
  buffer.append(
      "from_record,to_record,from,to,days,error_s,rate_s_per_day,warm_percent,program,used,"
      "reason\r\n");
  std::string row;
  // Names and errors repeat from row to row: each is made into text once while it repeats.
  std::array<console::Byte, 8> lastName{};
  // The starting texts match the starting keys, so a first row with a zero name or a zero error
  // needs no special case.
  std::string nameField = csvField(nameOf(lastName));
  float lastError = 0;
  std::string errorText = numberText(Value::singleValue(lastError));
  read = account.forEachInterval([&](const Interval& i) {
    // The callback cannot stop the walk, so after a failed write it just skips the remaining rows.
    if (buffer.failed()) return;
    const double days = i.days();
    if (i.name != lastName) {
      lastName = i.name;
      nameField = csvField(nameOf(lastName));
    }
    // Comparing bits keeps 0 and -0 apart and lets a NaN match itself, which == would not do.
    if (std::memcmp(&i.error, &lastError, sizeof lastError) != 0) {
      lastError = i.error;
      errorText = numberText(Value::singleValue(lastError));
    }
    row.clear();
    row += std::to_string(i.fromRecord);
    row += ',';
    row += std::to_string(i.toRecord);
    row += ',';
    row += timeText(i.from);
    row += ',';
    row += timeText(i.to);
    row += ',';
    appendDecimals(row, days, 6);
    row += ',';
    row += errorText;
    row += ',';
    // The field stays empty when the interval has no positive length. Unlike the JSON table, a
    // rate is given here whatever the reason.
    if (days > 0) appendDecimals(row, i.rate(), 6);
    row += ',';
    // A negative percentage stands for none and leaves the field empty.
    if (i.percent >= 0) row += std::to_string(i.percent);
    row += ',';
    row += nameField;
    row += i.reason == Reason::Used ? ",yes," : ",no,";
    row += reasonName(i.reason);
    row += "\r\n";
    buffer.append(row);
  });
  // readAccount reports its own failures, so this message covers one met during the walk over the
  // intervals.
  if (!read) std::fprintf(stderr, "driftlog: %s\n", account.failure.c_str());
  return buffer.finish(read, "intervals");
}

int writeDriftJson(std::FILE* out) {
  // dump indents by two spaces and throws on a string that is not valid UTF-8, so the names in the
  // tree have to be UTF-8.
  return writeAccount(out, "JSON",
                      [](DriftAccount& account) { return summaryJson(account).dump(2) + "\n"; });
}

}  // namespace hosted
