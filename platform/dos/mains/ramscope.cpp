// RAMSCOPE.COM: the CMOS viewer on DOS, on the machine's own ports.
#include "ramscope/ramscope.h"
#include "platform/dos/ports.h"
#include "platform/dos/program.h"

// The prefix of the refusals (processor, memory, video mode), which the start-up code prints.
extern "C" const char programTag[] = "Ramscope: $";

namespace {

dos::IoPorts ports;

void run(console::Console& con) {
  ramscope::ramscopeMain(con, ports);
}

}  // namespace

extern "C" [[noreturn]] void dosMain() {
  dos::runProgram(run);
}
