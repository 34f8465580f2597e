// The console context: the screen model, the print window, the file table, the error trap, the
// random state and the kept templates and numbers of one program run. Freestanding-clean: no
// heap, no exceptions, no library I/O.
#pragma once

#include <array>
#include <cstdint>

#include "console/cell.h"
#include "console/errors.h"
#include "console/kept_numbers.h"
#include "console/kept_templates.h"
#include "console/platform.h"
#include "console/text_value.h"

namespace console {

enum class FileMode : uint8_t { Closed, Input, Records };

struct FileEntry {
  FileMode mode = FileMode::Closed;
  int handle = -1;
  int recordLength = 128;
};

struct Console;
// The error-trap handler. It must not return (it ends the program); if it does, the error is
// reported as if no trap had been set.
using TrapHandler = void (*)(Console&);

inline constexpr int maxFileNumber = 15;

struct Console {
  explicit Console(const Platform& p) : platform(p) {}

  static constexpr std::array<uint8_t, screenRows> filled(int value) {
    std::array<uint8_t, screenRows> a{};
    for (uint8_t& v : a)
      v = static_cast<uint8_t>(value);
    return a;
  }

  Platform platform;

  std::array<Cell, screenRows * screenColumns> cells{};
  // Per row, the columns written since the display was last told (none while from > to).
  std::array<uint8_t, screenRows> changedFrom = filled(screenColumns + 1);
  std::array<uint8_t, screenRows> changedTo{};
  int row = 1;     // 1..25
  int column = 1;  // 1..81; 81 means a wrap is pending
  int top = 1;     // print window
  int bottom = 24;
  int foreground = 7;  // 0..31, 16..31 blinking
  int background = 0;  // 0..15

  std::array<FileEntry, maxFileNumber + 1> files{};  // index 0 unused

  TrapHandler trap = nullptr;
  bool handlingError = false;
  ErrorCode currentError = ErrorCode::IllegalFunctionCall;

  uint32_t randomState = 0x50000u;

  // Templates printed by their text and reals printed in fields, kept ready to print again.
  templates::KeptTemplates keptTemplates;
  templates::KeptNumbers keptNumbers;
};

}  // namespace console
