// The console's screen as plain text: the headless dump and what stays in the terminal after
// the program has ended.
#pragma once

#include <string>

#include "platform/hosted/presenter.h"

namespace hosted {

// Exactly 25 lines, each row's glyphs as UTF-8 with trailing blanks removed, each ended by "\n".
std::string screenDump(const ScreenCells& cells);

// The rows worth leaving in the terminal: rows 1 up to the last row that is not blank, and at
// least up to the row above the cursor (so the shell's prompt comes where the cursor was),
// each ended by "\n". Glyphs as UTF-8, or as ASCII stand-ins when `utf8` is false.
std::string screenTranscript(const ScreenCells& cells, int cursorRow, bool utf8);

}  // namespace hosted
