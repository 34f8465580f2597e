// The console's screen as plain text: the headless dump and what stays in the terminal after
// the program has ended.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "console/console.h"

namespace hosted {

// The console's cells, row by row.
using ScreenCells = std::array<console::Cell, console::screenRows * console::screenColumns>;

// Row r (1..25) as UTF-8 glyphs, trailing blanks removed, no line end.
std::string screenRow(const ScreenCells& cells, int row);

// Exactly 25 lines, each row's glyphs as UTF-8 with trailing blanks removed, each ended by "\n".
std::string screenDump(const ScreenCells& cells);

// The bytes that switch the terminal to a cell attribute's colours ("" for its own colours).
using Styler = std::function<std::string(console::Byte attribute)>;

// The rows worth leaving in the terminal: rows 1 up to the last row that is not blank, and at
// least up to the row above the cursor (so the shell's prompt comes where the cursor was).
int transcriptRows(const ScreenCells& cells, int cursorRow);

// Those rows, each ended by "\n". Glyphs as UTF-8, or as ASCII stand-ins when `utf8` is false.
// With a styler the cells keep their colours: its bytes before each change of attribute, and
// `reset` wherever a styled run ends (at the latest at the end of its row).
std::string screenTranscript(const ScreenCells& cells, int cursorRow, bool utf8,
                             const Styler& style = {}, const std::string& reset = {});

}  // namespace hosted
