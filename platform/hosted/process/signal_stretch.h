// The hosted interrupts-off stretch. User space cannot clear the processor's interrupt flag, so
// a stretch blocks every blockable signal instead: no handler runs and the program cannot be
// ended while a register holds a test value. Stretches may nest; when the outermost ends, a
// pending end signal ends the program there.
#pragma once

#include <cstdint>

namespace hosted {

void signalsOff();
void signalsOn();
// True inside a stretch whose signals are not yet blocked.
bool stretchUnguarded();
// Blocks every blockable signal until the outermost stretch ends.
void guardStretch();
// Inside a stretch, before a write to `port` of `bus`: the signal mask is set only once a
// stretch writes a port that the bus calls a data port (the first write that can put a test
// value into a register). A stretch that only selects and reads a register changes nothing that
// needs guarding, and the live loop's hundreds of reads a pass then cost no system call.
template <class Bus>
void holdSignalsBeforeWrite(const Bus& bus, uint16_t port) {
  if (stretchUnguarded() && bus.isDataPort(port)) guardStretch();
}

}  // namespace hosted
