// The programs' one-shot modes for scripts (hosted only): the whole log as text, as CSV, as a
// summary of the clock's drift and as a chart, and the CMOS RAMs once as text. They run the
// programs' own code on a console that nobody sees.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "console/console.h"
#include "console/ports.h"

namespace hosted {

// driftlog --text: every record's entry of DRIFTFIX.LOG (found as the viewer finds it), first
// to last, as UTF-8 lines on `out`, one a screen row, exactly the screen's texts but whole;
// invisible entries give no line. Returns the exit status: 0; 1 with a message on stderr when
// the log is missing or cannot be read, or the text cannot be written (a closed pipe ends it
// quietly: by SIGPIPE, or with status 0 where SIGPIPE is ignored).
int writeLogText(std::FILE* out);

// driftlog --csv: a header row, then one RFC 4180 row per record of the log, first to last,
// CRLF line ends, UTF-8. Exit status as writeLogText's.
int writeLogCsv(std::FILE* out);
// The most bytes that one row takes.
inline constexpr size_t csvRowRoom = 1024;
// Writes the row of one record (record `number`) at `out`; returns the end of it.
char* putCsvRow(int64_t number, std::span<const console::Byte, 27> bytes, char* out);

// driftlog --summary: the log in "Name : value" lines, the residual drift between time sets,
// and the table of the intervals. Exit status as writeLogText's.
int writeDriftSummary(std::FILE* out);

// driftlog --chart: one self-contained XHTML page with the clock's error, the residual drift
// and the corrections over time as inline SVG, and the summary under them. Exit status as
// writeLogText's.
int writeDriftChart(std::FILE* out);

// driftlog --intervals: a header row, then one RFC 4180 row per interval between two time sets
// with real time stamps (CRLF line ends, UTF-8): its records, times, days, error, rate, the
// later set's warm percentage and program, whether it is used and why not. Exit status as
// writeLogText's.
int writeDriftIntervals(std::FILE* out);

// driftlog --json: every figure of the summary as one JSON object, numbers as numbers, times
// as ISO 8601 text. Exit status as writeLogText's.
int writeDriftJson(std::FILE* out);

// ramscope --dump: the probes as the program runs them (every register restored), then the two
// result lines, the RTC's date and time line, and for each RAM found its grid title and its
// grid's value rows (row label and 16 values in hexadecimal), as UTF-8 lines.
std::string cmosDump(console::PortBus& bus, console::Clock& clock);

}  // namespace hosted
