// The records' time stamps as points in time, and those points as text and from --since's.
#include "platform/hosted/batch/drift.h"

#include "console/calendar.h"

namespace hosted {

using driftlog::LogRecord;

namespace {

// Times are counted in hundredths of a second: 24 * 60 * 60 * 100 to a day.
constexpr int64_t hundredthsPerDay = 8640000;
constexpr int64_t hundredthsPerHour = 360000;

using console::calendar::floorDivide;

// Days from 0001-01-01 to the date.
int64_t dayNumber(int year, int month, int day) {
  // Makes 0001-01-01 day 0, so no valid stamp is negative; timeText adds the same offset back.
  return console::calendar::daysFromCivil(year, month, day) -
         console::calendar::daysFromCivil(1, 1, 1);
}

}  // namespace

// Gives nothing if a part is out of range. 0001-01-02 01:00:00.05 becomes 8640000 + 360000 + 5 =
// 9000005.
std::optional<int64_t> timeOf(const LogRecord& r) {
  // The month is checked before daysInMonth is called with it.
  if (r.year < 1 || r.year > 9999 || r.month < 1 || r.month > 12 || r.day < 1 ||
      r.day > console::calendar::daysInMonth(r.year, r.month) || r.hour < 0 || r.hour > 23 ||
      r.minute < 0 || r.minute > 59 || r.second < 0 || r.second > 59 || r.hundredths < 0 ||
      r.hundredths > 99) {
    return std::nullopt;
  }
  return dayNumber(r.year, r.month, r.day) * hundredthsPerDay + r.hour * hundredthsPerHour +
         r.minute * 6000 + r.second * 100 + r.hundredths;
}

// Takes YYYY-MM-DD, optionally followed by T or a blank and HH:MM, then :SS, then .cc. Parts left
// out are zero, so a date alone means its midnight.
std::optional<int64_t> parseTime(std::string_view text) {
  size_t at = 0;
  // `digits` decimal digits, exactly.
  const auto number = [&](size_t digits) -> std::optional<int> {
    // `at` never passes the end of the text, so this subtraction cannot wrap.
    if (text.size() - at < digits) return std::nullopt;
    int n = 0;
    for (size_t i = 0; i < digits; ++i) {
      const char c = text[at + i];
      if (c < '0' || c > '9') return std::nullopt;
      n = n * 10 + (c - '0');
    }
    at += digits;
    return n;
  };
  // Moves on only when the character matches, so a failed try for 'T' leaves the blank to be tried
  // at the same place.
  const auto expect = [&](char c) {
    if (at >= text.size() || text[at] != c) return false;
    ++at;
    return true;
  };
  driftlog::LogRecord r;
  const std::optional<int> year = number(4);
  if (!year || !expect('-')) return std::nullopt;
  const std::optional<int> month = number(2);
  if (!month || !expect('-')) return std::nullopt;
  const std::optional<int> day = number(2);
  if (!day) return std::nullopt;
  r.year = static_cast<int16_t>(*year);
  r.month = static_cast<int16_t>(*month);
  r.day = static_cast<int16_t>(*day);
  r.hour = r.minute = r.second = r.hundredths = 0;
  if (at < text.size()) {
    if (!expect('T') && !expect(' ')) return std::nullopt;
    const std::optional<int> hour = number(2);
    if (!hour || !expect(':')) return std::nullopt;
    const std::optional<int> minute = number(2);
    if (!minute) return std::nullopt;
    r.hour = static_cast<int16_t>(*hour);
    r.minute = static_cast<int16_t>(*minute);
    if (expect(':')) {
      const std::optional<int> second = number(2);
      if (!second) return std::nullopt;
      r.second = static_cast<int16_t>(*second);
      if (expect('.')) {
        const std::optional<int> cents = number(2);
        if (!cents) return std::nullopt;
        r.hundredths = static_cast<int16_t>(*cents);
      }
    }
    // Catches whatever the optional parts did not take, such as the x in "12:30x".
    if (at != text.size()) return std::nullopt;
  }
  // Only digits and separators were checked so far; timeOf turns down 1993-02-30 or hour 24.
  return timeOf(r);
}

// The reverse of timeOf. Parts not asked for are cut off, not rounded, and hundredths appear only
// together with seconds.
std::string timeText(int64_t time, char separator, bool seconds, bool hundredths) {
  // Rounding down keeps inDay within 0..8639999 even for a negative time: -1 is the last hundredth
  // of day -1.
  const int64_t dayIndex = floorDivide(time, hundredthsPerDay);
  const console::calendar::Date d =
      console::calendar::civilFromDays(dayIndex + console::calendar::daysFromCivil(1, 1, 1));
  const int64_t inDay = time - dayIndex * hundredthsPerDay;
  // Written digit by digit: the interval CSV writes two of these a row.
  char text[32];
  char* out = text;
  // Fills from the last digit back, with leading zeros: 7 in two digits is "07". The value must
  // not be negative, and digits beyond the width are lost.
  const auto put = [&](int64_t value, int digits) {
    for (int i = digits - 1; i >= 0; --i) {
      out[i] = static_cast<char>('0' + value % 10);
      value /= 10;
    }
    out += digits;
  };
  put(d.year, 4);
  *out++ = '-';
  put(d.month, 2);
  *out++ = '-';
  put(d.day, 2);
  *out++ = separator;
  put(inDay / hundredthsPerHour, 2);
  *out++ = ':';
  // For inDay 5060245 the hour is 14; 5060245 / 6000 = 843 leaves minute 3, 50602 leaves second
  // 22, and 45 hundredths remain.
  put(inDay / 6000 % 60, 2);
  if (seconds) {
    *out++ = ':';
    put(inDay / 100 % 60, 2);
    if (hundredths) {
      *out++ = '.';
      put(inDay % 100, 2);
    }
  }
  return std::string(text, out);
}

}  // namespace hosted
