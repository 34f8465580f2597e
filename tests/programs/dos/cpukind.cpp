// CPUKIND.COM [CLEARED SET]: the start-up code's processor test. Alone it writes the kind that
// processorKind finds on this processor; with two FLAGS readings (four hex digits each: FLAGS
// after bits 12-15 were written as zeros, and after they were written as ones) the kind that
// flagsProcessorKind, the same code's second half, gives for them. The kind is 0 (8086 or
// 8088), 2 (286) or 3 (386 or later), one line on standard output.
#include "tests/programs/dos/dos_tools.h"

extern "C" const char programTag[] = "CPUKIND: $";

namespace {

// The start-up code's routines keep to the 8086's near calls: a 16-bit return address.
uint8_t realKind() {
  uint32_t kind;
  asm volatile("callw processorKind" : "=a"(kind) : : "ebx", "ecx", "edx", "cc");
  return static_cast<uint8_t>(kind);
}

uint8_t forcedKind(uint16_t cleared, uint16_t set) {
  uint32_t kind, b = cleared, c = set;
  asm volatile("callw flagsProcessorKind" : "=a"(kind), "+b"(b), "+c"(c) : : "edx", "cc");
  return static_cast<uint8_t>(kind);
}

}  // namespace

extern "C" [[noreturn]] void dosMain() {
  std::string_view tail = dos_tools::commandTail();
  const std::string_view first = dos_tools::nextWord(tail);
  uint8_t kind;
  if (first.empty()) {
    kind = realKind();
  } else {
    const int32_t cleared = dos_tools::hexWord(first);
    const int32_t set = dos_tools::hexWord(dos_tools::nextWord(tail));
    if (cleared < 0 || set < 0) dos_tools::fail("CPUKIND: two FLAGS readings of four hex digits");
    kind = forcedKind(static_cast<uint16_t>(cleared), static_cast<uint16_t>(set));
  }
  const char line[3] = {static_cast<char>('0' + kind), '\r', '\n'};
  dos::writeHandle(1, line, sizeof line);
  dos::exitProgram(0);
}
