// What a record means, in one place: the entry it makes (its kind, a start-up record's variant
// included), the rules that decide what that entry shows, the program name's cleaning, and the
// arithmetic of its numbers. The screen's entries, the batch modes and logwrite all take them
// from here; the batch modes only format what these say.
#pragma once

#include <cstdint>

#include "console/format.h"
#include "driftlog/log_record.h"

namespace driftlog {

// The entry a record makes. A start-up record is one of its three variants, or a plain
// start-up (any other valueB) that shows nothing; a kind byte past the listed ones is Unknown.
enum class EntryKind : uint8_t {
  InitCorrections,
  StartCool,
  StartWarm,
  Startup,
  TimeSet,
  DateSet,
  CmosNormalize,
  Killed,
  Disabled,
  Enabled,
  Unknown,
};
inline constexpr int entryKindCount = 11;

// The entry kind of a record, from its kind byte and, for a start-up record, its valueB.
constexpr EntryKind entryKindOf(const LogRecord& r) {
  switch (r.kind) {
    case static_cast<console::Byte>(RecordKind::Startup):
      switch (r.valueB) {
        case static_cast<int16_t>(StartupVariant::InitCorrections):
          return EntryKind::InitCorrections;
        case static_cast<int16_t>(StartupVariant::StartCool):
          return EntryKind::StartCool;
        case static_cast<int16_t>(StartupVariant::StartWarm):
          return EntryKind::StartWarm;
        default:
          return EntryKind::Startup;
      }
    case static_cast<console::Byte>(RecordKind::TimeSet):
      return EntryKind::TimeSet;
    case static_cast<console::Byte>(RecordKind::DateSet):
      return EntryKind::DateSet;
    case static_cast<console::Byte>(RecordKind::CmosNormalize):
      return EntryKind::CmosNormalize;
    case static_cast<console::Byte>(RecordKind::Killed):
      return EntryKind::Killed;
    case static_cast<console::Byte>(RecordKind::Disabled):
      return EntryKind::Disabled;
    case static_cast<console::Byte>(RecordKind::Enabled):
      return EntryKind::Enabled;
    default:
      return EntryKind::Unknown;
  }
}

// The kind byte that makes a record of each entry kind, by EntryKind (Unknown: any byte past
// the listed ones, here the first of them).
inline constexpr RecordKind recordKinds[] = {
    RecordKind::Startup,
    RecordKind::Startup,
    RecordKind::Startup,
    RecordKind::Startup,
    RecordKind::TimeSet,
    RecordKind::DateSet,
    RecordKind::CmosNormalize,
    RecordKind::Killed,
    RecordKind::Disabled,
    RecordKind::Enabled,
    static_cast<RecordKind>(static_cast<int>(RecordKind::Enabled) + 1)};
static_assert(sizeof recordKinds / sizeof recordKinds[0] == entryKindCount);
constexpr RecordKind recordKindOf(EntryKind kind) {
  return recordKinds[static_cast<int>(kind)];
}

// Whether `kind` is one of the start-up variants, which a record's valueB selects.
constexpr bool isStartupVariant(EntryKind kind) {
  return kind == EntryKind::InitCorrections || kind == EntryKind::StartCool ||
         kind == EntryKind::StartWarm;
}
// The valueB of a start-up variant (isStartupVariant(kind) holds).
constexpr StartupVariant startupVariantOf(EntryKind kind) {
  return kind == EntryKind::InitCorrections ? StartupVariant::InitCorrections
         : kind == EntryKind::StartCool     ? StartupVariant::StartCool
                                            : StartupVariant::StartWarm;
}

// A record made as recordKindOf and startupVariantOf say is of its entry kind again.
static_assert([] {
  for (int k = 0; k < entryKindCount; ++k) {
    const auto kind = static_cast<EntryKind>(k);
    LogRecord r;
    r.kind = static_cast<console::Byte>(recordKindOf(kind));
    r.valueB = kind == EntryKind::Startup ? int16_t{3}
               : isStartupVariant(kind)   ? static_cast<int16_t>(startupVariantOf(kind))
                                          : int16_t{0};
    if (entryKindOf(r) != kind) return false;
  }
  return true;
}());

// Each entry kind's name in the batch modes' output, by EntryKind.
inline constexpr const char* entryKindNames[] = {
    "init-corrections", "start-cool", "start-warm", "startup", "time-set", "date-set",
    "cmos-normalize",   "killed",     "disabled",   "enabled", "unknown"};
static_assert(sizeof entryKindNames / sizeof entryKindNames[0] == entryKindCount);
constexpr const char* entryKindName(EntryKind kind) {
  return entryKindNames[static_cast<int>(kind)];
}

// The start-up variants whose entry begins "Started" (and names the version, by showsVersion).
constexpr bool isStarted(EntryKind kind) {
  return kind == EntryKind::StartCool || kind == EntryKind::StartWarm;
}
// A "Started" entry names the corrector's version (valueA / 100) only for a valueA past 200
// either way; the others show "Started;".
constexpr bool showsVersion(const LogRecord& r) {
  return r.valueA > 200 || r.valueA < -200;
}
// A date set names the version and the serial number (valueB, then valueC in five digits) only
// when valueA and valueC are both set.
constexpr bool showsSerial(const LogRecord& r) {
  return r.valueA != 0 && r.valueC != 0;
}
// The kinds whose valueC is a spell of inactivity (in 1/180 hours), shown in a second row.
constexpr bool hasInactivity(EntryKind kind) {
  return kind == EntryKind::StartCool || kind == EntryKind::StartWarm || kind == EntryKind::Enabled;
}

// Whether a time set's valueC is one of the TimeSetCode values (the corrections stayed as they
// were) rather than a percentage.
constexpr bool isSetCode(int16_t valueC) {
  return valueC >= static_cast<int16_t>(TimeSetCode::FirstSetAfterWindows) &&
         valueC <= static_cast<int16_t>(TimeSetCode::LearningDisabled);
}
// The place of a code in tables by code, LearningDisabled first (isSetCode(valueC) holds).
constexpr int setCodeIndex(int16_t valueC) {
  return static_cast<int16_t>(TimeSetCode::LearningDisabled) - valueC;
}
inline constexpr int setCodeCount =
    setCodeIndex(static_cast<int16_t>(TimeSetCode::FirstSetAfterWindows)) + 1;
// Each code's name in the batch modes' output, by setCodeIndex.
inline constexpr const char* setCodeNames[] = {"learning-disabled", "first-time-set",
                                               "td-in-effect",      "adjustment-too-large",
                                               "windows-enhanced",  "first-set-after-windows"};
static_assert(sizeof setCodeNames / sizeof setCodeNames[0] == setCodeCount);
// The name of a time set's code, or nullptr for a percentage.
constexpr const char* setCodeName(int16_t valueC) {
  return isSetCode(valueC) ? setCodeNames[setCodeIndex(valueC)] : nullptr;
}

// The program name's codes up to its first byte 0 (at most 8) at `at`, each control code
// (below 32) as "_"; gives their count.
constexpr int putNameCodes(char* at, const LogRecord& r) {
  int n = 0;
  for (console::Byte c : r.programName) {
    if (c == 0) break;
    at[n++] = static_cast<char>(c < 32 ? console::Byte('_') : c);
  }
  return n;
}

// The record's numbers.
//
// The clock's error at a time set, in seconds, with the midnight rule applied.
float timeSetError(const LogRecord& record);
// The single-precision value nearest to hundredths / 100 (one rounding of the exact quotient).
float hundredthsToSeconds(int64_t hundredths);
// A 16-bit field / 100 in single precision, a 32-bit one in double, as the entries show them.
inline float quotient100(int16_t v) {
  return static_cast<float>(v) / 100.0f;
}
inline double quotient100(int32_t v) {
  return static_cast<double>(v) / 100.0;
}
// The hours of inactivity of a valueC of c.
inline float inactivityHours(int16_t c) {
  return static_cast<float>(c) * (1.0f / 180.0f);
}
// The clock's time before a time set (longValue), taken apart as "Was hh:mm:ss.cc" shows it.
struct ClockWas {
  float hh, mm, ss, cc;
};
ClockWas clockWas(const LogRecord& record);

// The numbers of the entries by exact integer paths, where each gives what the real numbers
// above give: the tests run every input of each range against them (longValue / 100: dense
// ranges, and the bound that covers the rest).
//
// valueA / 100 and valueB / 100 (every 16-bit value) and longValue / 100 (every 32-bit value)
// in the entries' fields of two decimals.
inline console::Value correctionValue(int16_t v) {
  return console::Value::singleHundredths(v);
}
inline console::Value amountValue(int32_t v) {
  return console::Value::doubleHundredths(v);
}
// The inactivity hours of c in hundredths, c x 5 / 9 rounded to the nearest (never a tie), for
// every 16-bit c.
constexpr int32_t inactivityHundredths(int16_t c) {
  const int32_t magnitude = (10 * (c < 0 ? -int32_t{c} : int32_t{c}) + 9) / 18;
  return c < 0 ? -magnitude : magnitude;
}
inline console::Value inactivityValue(int16_t c) {
  return console::Value::singleHundredths(inactivityHundredths(c));
}
// The time-set error in hundredths, the midnight rule applied, for a difference between
// longValue and the time stamp's time of day of at most one day less a hundredth; false
// outside that range, where only the real number is sure.
inline constexpr int32_t timeSetErrorExactLimit = 8639999;
bool timeSetErrorHundredths(const LogRecord& record, int32_t& hundredths);
console::Value timeSetErrorValue(const LogRecord& record);
// clockWas as whole numbers: in integers for a longValue of at most 2^24 from zero (there
// single precision holds it exactly, and its quotients fall on the same whole numbers), from
// clockWas beyond.
inline constexpr int32_t clockWasExactLimit = 1 << 24;
struct ClockParts {
  int32_t hh, mm, ss, cc;
};
ClockParts clockWasParts(const LogRecord& record);

}  // namespace driftlog
