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
// Header-only and hosted (the standard library), shared by the logwrite tool and the tests.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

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

inline long long number(const std::string& text, long long low, long long high,
                        const std::string& what) {
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 0);
  if (text.empty() || *end != '\0' || v < low || v > high) {
    throw std::runtime_error("bad value for " + what + ": \"" + text + "\"");
  }
  return v;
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

inline int16_t word(const std::string& text, const std::string& what) {
  return static_cast<int16_t>(static_cast<uint16_t>(number(text, -32768, 65535, what)));
}

inline uint8_t byteValue(const std::string& text, const std::string& what) {
  return static_cast<uint8_t>(number(text, 0, 255, what));
}

// One record line: date, time, kind and fields.
inline std::string recordLine(const std::vector<std::string>& w) {
  if (w.size() < 3) throw std::runtime_error("a record line needs a date, a time and a kind");
  RecordFields f;
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, c = 0;
  char tail = 0;
  if (std::sscanf(w[0].c_str(), "%d-%d-%d%c", &y, &mo, &d, &tail) != 3 ||
      std::sscanf(w[1].c_str(), "%d:%d:%d.%d%c", &h, &mi, &s, &c, &tail) != 4) {
    throw std::runtime_error("the date and time are written 1993-05-17 14:03:22.45");
  }
  f.year = static_cast<int16_t>(y);
  f.month = static_cast<uint8_t>(mo);
  f.day = static_cast<uint8_t>(d);
  f.hour = static_cast<uint8_t>(h);
  f.minute = static_cast<uint8_t>(mi);
  f.second = static_cast<uint8_t>(s);
  f.hundredths = static_cast<uint8_t>(c);
  const std::string& kind = w[2];
  if (kind == "startup" || kind == "init") {
    f.kind = 0;
  } else if (kind == "cool") {
    f.kind = 0, f.valueB = 1;
  } else if (kind == "warm") {
    f.kind = 0, f.valueB = 2;
  } else if (kind == "timeset") {
    f.kind = 1;
  } else if (kind == "dateset") {
    f.kind = 2;
  } else if (kind == "normalize") {
    f.kind = 3;
  } else if (kind == "killed") {
    f.kind = 4;
  } else if (kind == "disabled") {
    f.kind = 5;
  } else if (kind == "enabled") {
    f.kind = 6;
  } else if (kind.rfind("kind=", 0) == 0) {
    f.kind = byteValue(kind.substr(5), "kind");
  } else {
    throw std::runtime_error("unknown kind \"" + kind + "\"");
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
