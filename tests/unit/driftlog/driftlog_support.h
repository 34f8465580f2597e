// Helpers for the driftlog tests: logs from descriptions, whole runs of the viewer in-process,
// expected screens written row by row.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tests/support/test_platform.h"
#include "tools/log_description.h"

namespace driftlog_test {

inline const std::string banner =
    "Driftlog: Version 2.58 (C) The Driftfix utilities authors. All rights reserved.";
inline const std::string prompt =
    "Driftlog: ** Press Up, Down, PgUp, PgDn, Home, or End, or ESCape to exit. **";
inline const std::string startMarker = "  ↓↓ Start of file ↓↓";
inline const std::string endMarker = "  ↑↑ End of file ↑↑";

// A whole screen as the dump writes it: the given rows (1..25, UTF-8), every other row empty.
inline std::string screen(const std::map<int, std::string>& rows) {
  std::string out;
  for (int r = 1; r <= 25; ++r) {
    auto it = rows.find(r);
    if (it != rows.end()) out += it->second;
    out += "\n";
  }
  return out;
}

// The viewer's screen while it waits for a key: banner, the page rows, the prompt.
inline std::string viewerScreen(std::map<int, std::string> page) {
  page[1] = banner;
  page[25] = prompt;
  return screen(page);
}

// The key readings by name.
inline std::string key(const std::string& name) {
  using testing_support::TestPlatform;
  static const std::map<std::string, int> scan = {
      {"Home", 71}, {"Up", 72},       {"PgUp", 73},      {"End", 79}, {"Down", 80},
      {"PgDn", 81}, {"CtrlEnd", 117}, {"CtrlHome", 119}, {"F1", 59},  {"CtrlPgUp", 132}};
  if (name == "Esc") return "\x1b";
  if (name == "Enter") return "\r";
  auto it = scan.find(name);
  if (it != scan.end()) return TestPlatform::extended(it->second);
  return name;  // an ordinary character
}

// The 27-byte log described by `description`.
inline std::string log(const std::string& description) {
  return logwrite::logFromDescription(description);
}

}  // namespace driftlog_test
