// One entry of the page: the two markers and the text of every record kind.
#pragma once

#include <cstdint>
#include <span>

#include "console/console.h"
#include "console/format.h"
#include "driftlog/entry_window.h"
#include "driftlog/log_record.h"
#include "driftlog/record_kind.h"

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
// The program name as 8 printable characters at `at`: "_" for control codes and behind a
// byte 0.
void putCleanName(char* at, const LogRecord& record);
// A row wider than this is cut to one column less and ends with clipMark, so that it never
// wraps into another entry's rows or scrolls the page.
inline constexpr int widestRow = 79;
inline constexpr console::Byte clipMark = 175;  // the "»" glyph

}  // namespace driftlog
