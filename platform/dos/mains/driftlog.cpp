// DRIFTLOG.COM: the log viewer on DOS.
#include "driftlog/driftlog.h"
#include "platform/dos/program.h"

// The prefix of the refusals (processor, memory, video mode), which the start-up code prints.
extern "C" const char programTag[] = "Driftlog: $";

extern "C" [[noreturn]] void dosMain() {
  dos::runProgram(driftlog::driftlogMain);
}
