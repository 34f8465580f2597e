// The hosted platform: a program run on a Linux terminal (ncursesw) or headless (screen dump on
// stdout), keys from stdin, POSIX files, the host clock. The top of its layers (run/), which the
// process entries in mains/ call.
#pragma once

#include <chrono>
#include <functional>

#include "console/console.h"
#include "platform/hosted/process/process.h"

namespace hosted {

// How long until the program's screen changes without a key (ramscope's clock): the wait for
// a key ends then. microseconds::max() when only keys change it. A program without one may
// change its screen at any time, and is looked at every 10 ms.
using UntilChange = std::function<std::chrono::microseconds()>;

// What a program adds to its run.
struct RunExtras {
  // Runs once the terminal has been restored (for a closing note on stderr).
  std::function<void()> afterEnd = {};
  UntilChange untilChange = {};
  // A file named on the command line: the program's own name for it (matched without regard
  // to case) opens this descriptor, owned by the run from here on, instead of a lookup.
  const char* boundName = nullptr;
  int boundFd = -1;
  // The program's orderly end finishes the run and ends the process right there, with no
  // exception unwinding to runHosted (the programs' own processes); without it the end comes
  // back to runHosted's caller (the tests' processes).
  bool endInPlace = false;
};

// Runs `program` on the hosted platform: the terminal or the headless dump, signals, and the
// terminal restored on every way out. Returns the process's exit status: the program's own (0
// on every orderly end), or 1 when the terminal is smaller than 80 x 25 or cannot be driven, or
// when the final screen cannot be written (a full disk, an I/O error; a closed pipe is not
// reported). When a signal ended the program (see signals::endSignals), the process then ends
// by that signal with its default action, as the shell expects (status 128 + n). An exception
// that escapes `program` is passed on after the terminal is restored and the screen written.
// The process entry answers --help and --version first (options.h).
int runHosted(const ProgramInfo& info, const std::function<void(console::Console&)>& program,
              const RunExtras& extras = {});

}  // namespace hosted
