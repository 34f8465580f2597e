// The hosted interrupts-off stretch. User space cannot clear the processor's interrupt flag, so
// a stretch blocks every blockable signal instead: no handler runs and the program cannot be
// ended while a register holds a test value. Stretches may nest; when the outermost ends, a
// pending end signal ends the program there.
#pragma once

#include <cstdint>

#include "platform/hosted/cmos/cmos_bus.h"

namespace hosted {

void signalsOff();
void signalsOn();
// Inside a stretch, before a write to `port` of `bus`: the signal mask is set only once a
// stretch writes a port that the bus calls a data port (the first write that can put a test
// value into a register). A stretch that only selects and reads a register changes nothing that
// needs guarding, and the live loop's hundreds of reads a pass then cost no system call.
void holdSignalsBeforeWrite(const CmosBus& bus, uint16_t port);

}  // namespace hosted
