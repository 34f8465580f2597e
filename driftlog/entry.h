// One entry of the page: the two markers and the text of every record kind.
#pragma once

#include <cstdint>
#include <span>

#include "console/console.h"
#include "console/format.h"
#include "driftlog/entry_window.h"
#include "driftlog/log_record.h"

namespace driftlog {

// Draws entry n (firstIndex..lastIndex): places it with placeEntry and prints its text, leaving
// the cursor behind the last character of its last row. An invisible entry prints nothing.
void drawEntry(console::Console& con, LogViewer& viewer, int64_t n);

// Receives one row of an entry: its codes (code page 437), as the screen's cells would hold them.
using RowSink = void (*)(void* context, console::TextView row);
// Gives `sink` the codes of each row of a record's entry, in order, as the screen shows it but
// whole (a row wider than the screen is not cut), without trailing blanks; an invisible entry
// gives none. The rows are gathered as the console would store them, without it; one that does
// not fit the gathered codes is formatted on `scratch`, a console nobody sees. The codes are
// valid until the next row.
void entryText(console::Console& scratch, const LogRecord& record, RowSink sink, void* context);

// The 22-column time-stamp prefix of every record entry.
void printTimestamp(console::Console& con, const LogRecord& record);
// The same at `text`, which has room for timestampLongest characters; gives its length (22,
// or up to 25 for a year that does not fit its four columns).
inline constexpr int timestampLongest = 25;
int timestampText(char* text, const LogRecord& record);
// The second row of StartCool, StartWarm and Enabled entries.
void printInactivity(console::Console& con, int16_t c);
// The program name as 8 printable characters at `at`: "_" for control codes and behind a
// byte 0.
void putCleanName(char* at, const LogRecord& record);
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
// The hours of inactivity that printInactivity shows for c.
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

// A row wider than this is cut to one column less and ends with clipMark, so that it never
// wraps into another entry's rows or scrolls the page.
inline constexpr int widestRow = 79;
inline constexpr console::Byte clipMark = 175;  // the "»" glyph

}  // namespace driftlog
