// Logs of 27-byte DRIFTFIX.LOG records from a readable description, one record a line:
//
//   # a comment; blank lines are ignored
//   1993-05-17 14:03:22.45 timeset long=5060000 a=-25 b=150 c=75 name=CLOCK
//   1993-05-17 14:03:22.45 init long=-567 a=1234
//   raw 00112233...            every byte of one record as 54 hex digits (blanks allowed)
//   bytes 0a0b                 bytes appended as they are (a log that is not whole records)
//
// Kinds: startup (b= gives the variant), init (startup b=0), cool (b=1), warm (b=2), timeset,
// dateset, normalize, killed, disabled, enabled, or kind=N for any byte value.
// Fields: long= (32-bit), a= b= c= (16-bit; 0..65535 wraps to the signed value), name= (at most
// 8 bytes, padded with bytes 0; \xHH for any byte, \\ for a backslash, \s for a blank), and the
// raw time-stamp bytes year= month= day= hour= minute= second= hundredths= that override the
// date and time written at the start of the line.
// Numbers are whole numbers in decimal (a leading minus where the range allows it) or in
// hexadecimal after 0x, with nothing around them; each is checked against its field's range.
// The leading date is a date: year 0..65535 (wrapped as year= is), month 1..12, day 1..31,
// hour 0..23, minute and second 0..59, hundredths as two digits.
// Header-only and hosted (the standard library), shared by the logwrite tool and the tests.
#pragma once

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "driftlog/log_record.h"
#include "driftlog/record_kind.h"

namespace logwrite {

struct RecordFields {
  int16_t year = 0;
  uint8_t month = 0, day = 0, hour = 0, minute = 0, second = 0, hundredths = 0;
  uint8_t kind = 0;
  int32_t longValue = 0;
  int16_t valueA = 0, valueB = 0, valueC = 0;
  std::string programName;  // at most 8 bytes; shorter names are padded with bytes 0
};

// The 27 bytes of a record, little-endian.
inline std::string encodeRecord(const RecordFields& f) {
  std::string out(27, '\0');
  auto put16 = [&](int at, int16_t v) {
    const auto u = static_cast<uint16_t>(v);
    out[at] = static_cast<char>(u & 0xFF);
    out[at + 1] = static_cast<char>(u >> 8);
  };
  put16(0, f.year);
  out[2] = static_cast<char>(f.day);
  out[3] = static_cast<char>(f.month);
  out[4] = static_cast<char>(f.minute);
  out[5] = static_cast<char>(f.hour);
  out[6] = static_cast<char>(f.hundredths);
  out[7] = static_cast<char>(f.second);
  out[8] = static_cast<char>(f.kind);
  const auto l = static_cast<uint32_t>(f.longValue);
  for (int i = 0; i < 4; ++i)
    out[9 + i] = static_cast<char>((l >> (8 * i)) & 0xFF);
  put16(13, f.valueA);
  put16(15, f.valueB);
  put16(17, f.valueC);
  if (f.programName.size() > 8) throw std::runtime_error("a program name has at most 8 bytes");
  for (size_t i = 0; i < f.programName.size(); ++i)
    out[19 + i] = f.programName[i];
  return out;
}

namespace detail {

inline std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
      ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t')
      ++j;
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

// The whole number that `text` is, when it is one (see the file's comment) within low..high.
inline std::optional<long long> wholeNumber(std::string_view text, long long low, long long high) {
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) text.remove_prefix(1);
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  unsigned long long magnitude = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, magnitude, base);
  if (text.empty() || error != std::errc() || stop != end ||
      magnitude > static_cast<unsigned long long>(std::numeric_limits<long long>::max())) {
    return std::nullopt;
  }
  const long long value =
      negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
  if (value < low || value > high) return std::nullopt;
  return value;
}

inline long long number(const std::string& text, long long low, long long high,
                        const std::string& what) {
  if (const std::optional<long long> v = wholeNumber(text, low, high)) return *v;
  throw std::runtime_error("bad value for " + what + ": \"" + text + "\" (" + std::to_string(low) +
                           " to " + std::to_string(high) + ")");
}

inline int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

inline std::string hexBytes(const std::string& text) {
  std::string digits;
  for (char c : text) {
    if (c == ' ' || c == '\t') continue;
    if (hexDigit(c) < 0) throw std::runtime_error("not a hex digit: '" + std::string(1, c) + "'");
    digits += c;
  }
  if (digits.size() % 2 != 0) throw std::runtime_error("an odd number of hex digits");
  std::string out;
  for (size_t i = 0; i < digits.size(); i += 2) {
    out += static_cast<char>(hexDigit(digits[i]) * 16 + hexDigit(digits[i + 1]));
  }
  return out;
}

inline std::string unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (i + 1 >= text.size()) throw std::runtime_error("a lone backslash in a name");
    const char next = text[++i];
    if (next == '\\') {
      out += '\\';
    } else if (next == 's') {
      out += ' ';
    } else if (next == 'x' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 &&
               hexDigit(text[i + 2]) >= 0) {
      out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
      i += 2;
    } else {
      throw std::runtime_error("unknown escape in a name");
    }
  }
  return out;
}

// A 16-bit field: from `low` (-32768 where a negative value can be written) to 65535, which
// wraps to the signed value.
inline int16_t word(const std::string& text, long long low, const std::string& what) {
  return static_cast<int16_t>(static_cast<uint16_t>(number(text, low, 65535, what)));
}
inline int16_t word(const std::string& text, const std::string& what) {
  return word(text, -32768, what);
}

inline uint8_t byteValue(const std::string& text, const std::string& what) {
  return static_cast<uint8_t>(number(text, 0, 255, what));
}

// The entry kinds a line names (a start-up variant's name gives its b= too), by EntryKind;
// Unknown has no name, a line gives its byte as kind=N.
inline constexpr std::string_view kindNames[] = {
    "init",    "cool",      "warm",   "startup",  "timeset",
    "dateset", "normalize", "killed", "disabled", "enabled",
};
static_assert(std::size(kindNames) == driftlog::entryKindCount - 1 &&
              static_cast<int>(driftlog::EntryKind::Unknown) == driftlog::entryKindCount - 1);

// Splits `text` at each `separator`.
inline std::vector<std::string> parts(const std::string& text, char separator) {
  std::vector<std::string> out(1);
  for (char c : text) {
    if (c == separator) {
      out.emplace_back();
    } else {
      out.back() += c;
    }
  }
  return out;
}

// The date and time at the start of a record line, "1993-05-17 14:03:22.45", into `f`.
inline void leadingDate(const std::string& date, const std::string& time, RecordFields& f) {
  const std::vector<std::string> ymd = parts(date, '-');
  const std::vector<std::string> clock = parts(time, '.');
  const std::vector<std::string> hms = parts(clock[0], ':');
  auto digits = [](const std::string& t) {
    return !t.empty() && t.find_first_not_of("0123456789") == std::string::npos;
  };
  bool written = ymd.size() == 3 && clock.size() == 2 && hms.size() == 3 && clock[1].size() == 2 &&
                 digits(clock[1]);
  for (const std::vector<std::string>* group : {&ymd, &hms}) {
    for (const std::string& part : *group)
      written = written && digits(part);
  }
  if (!written) throw std::runtime_error("the date and time are written 1993-05-17 14:03:22.45");
  f.year = word(ymd[0], 0, "year");
  f.month = static_cast<uint8_t>(number(ymd[1], 1, 12, "month"));
  f.day = static_cast<uint8_t>(number(ymd[2], 1, 31, "day"));
  f.hour = static_cast<uint8_t>(number(hms[0], 0, 23, "hour"));
  f.minute = static_cast<uint8_t>(number(hms[1], 0, 59, "minute"));
  f.second = static_cast<uint8_t>(number(hms[2], 0, 59, "second"));
  f.hundredths = static_cast<uint8_t>(number(clock[1], 0, 99, "hundredths"));
}

// One record line: date, time, kind and fields.
inline std::string recordLine(const std::vector<std::string>& w) {
  if (w.size() < 3) throw std::runtime_error("a record line needs a date, a time and a kind");
  RecordFields f;
  leadingDate(w[0], w[1], f);
  const std::string& kind = w[2];
  if (kind.rfind("kind=", 0) == 0) {
    f.kind = byteValue(kind.substr(5), "kind");
  } else {
    int named = 0;
    while (named < std::ssize(kindNames) && kindNames[named] != kind)
      ++named;
    if (named == std::ssize(kindNames)) throw std::runtime_error("unknown kind \"" + kind + "\"");
    const auto entryKind = static_cast<driftlog::EntryKind>(named);
    f.kind = static_cast<uint8_t>(driftlog::recordKindOf(entryKind));
    if (driftlog::isStartupVariant(entryKind))
      f.valueB = static_cast<int16_t>(driftlog::startupVariantOf(entryKind));
  }
  for (size_t i = 3; i < w.size(); ++i) {
    const size_t eq = w[i].find('=');
    if (eq == std::string::npos) throw std::runtime_error("a field is written name=value");
    const std::string key = w[i].substr(0, eq), value = w[i].substr(eq + 1);
    if (key == "long") {
      f.longValue =
          static_cast<int32_t>(static_cast<uint32_t>(number(value, INT32_MIN, UINT32_MAX, "long")));
    } else if (key == "a") {
      f.valueA = word(value, "a");
    } else if (key == "b") {
      f.valueB = word(value, "b");
    } else if (key == "c") {
      f.valueC = word(value, "c");
    } else if (key == "name") {
      f.programName = unescape(value);
      if (f.programName.size() > 8) throw std::runtime_error("a name has at most 8 bytes");
    } else if (key == "kind") {
      f.kind = byteValue(value, "kind");
    } else if (key == "year") {
      f.year = word(value, "year");
    } else if (key == "month") {
      f.month = byteValue(value, "month");
    } else if (key == "day") {
      f.day = byteValue(value, "day");
    } else if (key == "hour") {
      f.hour = byteValue(value, "hour");
    } else if (key == "minute") {
      f.minute = byteValue(value, "minute");
    } else if (key == "second") {
      f.second = byteValue(value, "second");
    } else if (key == "hundredths") {
      f.hundredths = byteValue(value, "hundredths");
    } else {
      throw std::runtime_error("unknown field \"" + key + "\"");
    }
  }
  return encodeRecord(f);
}

}  // namespace detail

// The bytes of the log that a description describes; a fault is reported with its line number.
inline std::string logFromDescription(const std::string& description) {
  std::string out;
  size_t start = 0;
  int lineNumber = 0;
  while (start <= description.size()) {
    size_t end = description.find('\n', start);
    if (end == std::string::npos) end = description.size();
    std::string line = description.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    try {
      const std::vector<std::string> w = detail::words(line);
      if (w.empty() || w[0][0] == '#') continue;
      if (w[0] == "raw" || w[0] == "bytes") {
        const std::string bytes = detail::hexBytes(line.substr(line.find(w[0]) + w[0].size()));
        if (w[0] == "raw" && bytes.size() != 27) {
          throw std::runtime_error("a raw record has 27 bytes (54 hex digits)");
        }
        out += bytes;
      } else {
        out += detail::recordLine(w);
      }
    } catch (const std::runtime_error& e) {
      throw std::runtime_error("line " + std::to_string(lineNumber) + ": " + e.what());
    }
    if (end == description.size()) break;
  }
  return out;
}

}  // namespace logwrite
