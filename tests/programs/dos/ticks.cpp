// TICKS.COM: writes the BIOS tick count (0040:006Ch, 18.2 a second since midnight, in the
// emulated machine's own time) to standard output as a decimal line.
#include "tests/programs/dos/dos_tools.h"

extern "C" const char programTag[] = "TICKS: $";

extern "C" [[noreturn]] void dosMain() {
  uint32_t ticks =
      dos::peekWord(0x40, 0x6C) | (static_cast<uint32_t>(dos::peekWord(0x40, 0x6E)) << 16);
  char line[12];
  int at = sizeof line;
  line[--at] = '\n';
  line[--at] = '\r';
  do {
    line[--at] = static_cast<char>('0' + ticks % 10);
    ticks /= 10;
  } while (ticks != 0);
  dos::writeHandle(1, line + at, static_cast<uint16_t>(sizeof line - at));
  dos::exitProgram(0);
}
