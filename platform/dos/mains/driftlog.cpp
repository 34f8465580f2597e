// DRIFTLOG.COM: the log viewer on DOS.
#include "driftlog/driftlog.h"
#include "platform/dos/program.h"

// The start-up code's prefix for a message printed before anything else runs.
extern "C" const char programTag[] = "Driftlog: $";

extern "C" [[noreturn]] void dosMain() {
  dos::runProgram("Driftlog", driftlog::driftlogMain);
}
