// CMOSREAD.COM FILE: the registers 0-127 of both CMOS RAMs as seen through their ports (index
// 70h, data 71h; index 74h, data 76h), each register read inside one interrupts-off stretch,
// as 256 bytes. The RTC's clock and status registers 0-0Dh are not read, nor 40h-4Dh, which
// are the same registers on a RAM of 64 (their bytes are 0).
#include "platform/dos/ports.h"
#include "tests/programs/dos/dos_tools.h"

extern "C" const char programTag[] = "CMOSREAD: $";

extern "C" [[noreturn]] void dosMain() {
  std::string_view tail = dos_tools::commandTail();
  dos_tools::OutputFile out(dos_tools::nextWord(tail));
  dos::IoPorts ports;
  unsigned char values[256] = {};
  const uint16_t indexPorts[2] = {0x70, 0x74}, dataPorts[2] = {0x71, 0x76};
  for (int ram = 0; ram < 2; ++ram) {
    for (int reg = 0; reg < 128; ++reg) {
      if (ram == 0 && (reg & 0x3F) < 0x0E) continue;
      ports.interruptsOff();
      ports.out(indexPorts[ram], static_cast<uint8_t>(reg));
      values[ram * 128 + reg] = ports.in(dataPorts[ram]);
      ports.interruptsOn();
    }
  }
  out.write(values, sizeof values);
  dos::exitProgram(0);
}
