// The stack of a .COM program: from the end of the bss to the top of the segment. The start-up
// code fills its free part with a pattern, so the deepest use shows as the lowest word that no
// longer holds it.
#pragma once

#define STACK_PATTERN 0x5AA5

#ifndef __ASSEMBLER__
#include <cstdint>

namespace dos {

// Bytes between the end of the bss and the top of the segment.
uint16_t stackSize();
// Bytes at the bottom of the stack that nothing has written since the start-up.
uint16_t stackNeverUsed();
// Writes "stack: N of M bytes never used" to standard output (the stack-report builds do at
// the end of the program).
void reportStack();

}  // namespace dos
#endif
