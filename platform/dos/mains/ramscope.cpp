// RAMSCOPE.COM: the CMOS viewer on DOS, on the machine's own ports.
#include "ramscope/ramscope.h"
#include "platform/dos/ports.h"
#include "platform/dos/program.h"

// The start-up code's prefix for a message printed before anything else runs.
extern "C" const char programTag[] = "Ramscope: $";

namespace {

dos::IoPorts ports;

void run(console::Console& con) {
  ramscope::ramscopeMain(con, ports);
}

}  // namespace

extern "C" [[noreturn]] void dosMain() {
  dos::runProgram("Ramscope", run);
}
