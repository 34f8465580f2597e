// The process on the hosted platform: how a program's end reaches the process entry, the
// program's names, the standard descriptors, the host clock and the safe points.
#pragma once

#include "console/console.h"

namespace hosted {

// Thrown by the hosted Process::endProcess to the hosted main (or to a test that runs a program
// in-process). The core never catches it.
struct ProgramEnd {
  int status;
};

struct ProgramInfo {
  const char* name;     // "driftlog"
  const char* usage;    // the text printed by --help
  const char* version;  // the text printed by --version
};

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed (stdin for reading, the
// others for writing), so that no file of the program takes their numbers: a closed stdout is
// then a headless run whose dump goes nowhere, a closed stdin the end of input. Called first
// thing by each process entry, before anything else is opened.
void openStandardDescriptors();

// The host's local time of day, as the console's clock.
console::Clock& hostClock();

// Ends the program now if an end signal has arrived (called at the safe points: a key poll, the
// end of an interrupts-off stretch).
void endIfRequested();

}  // namespace hosted
