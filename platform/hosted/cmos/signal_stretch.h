// The hosted interrupts-off stretch. User space cannot clear the processor's interrupt flag, so
// a stretch blocks every blockable signal instead: no handler runs and the program cannot be
// ended while a register holds a test value. Stretches may nest; when the outermost ends, a
// pending end signal ends the program there.
#pragma once

#include <cstdint>

namespace hosted {

void signalsOff();
void signalsOn();
// Inside a stretch, before a write to the data port `port`: the signal mask is set only once a
// stretch writes a data port (71h or 76h, the first write that can put a test value into a
// register). A stretch that only selects and reads a register changes nothing that needs
// guarding, and the live loop's hundreds of reads a pass then cost no system call.
void holdSignalsBeforeWrite(uint16_t port);

}  // namespace hosted
