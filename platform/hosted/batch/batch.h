// The programs' one-shot modes for scripts (hosted only): the whole log as text, and the CMOS
// RAMs once as text. Both run the programs' own code on a console that nobody sees.
#pragma once

#include <cstdio>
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

// ramscope --dump: the probes as the program runs them (every register restored), then the two
// result lines, the RTC's date and time line, and for each RAM found its grid title and its
// grid's value rows (row label and 16 values in hexadecimal), as UTF-8 lines.
std::string cmosDump(console::PortBus& bus, console::Clock& clock);

}  // namespace hosted
