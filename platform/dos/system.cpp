/*
 * Turns the DOS time into one count of hundredths and ends the program.
 */
#include "platform/dos/system.h"

#include "platform/dos/dos.h"
#include "platform/dos/stack.h"

namespace dos {

int32_t DosClock::hundredthsSinceMidnight() {
  const Registers r = dosCall(0x2C00);  // CH hours, CL minutes, DH seconds, DL hundredths
  const int32_t hours = r.cx >> 8, minutes = r.cx & 0xFF;
  const int32_t seconds = r.dx >> 8, hundredths = r.dx & 0xFF;
  // From 0 at midnight up to 8639999 at 23:59:59.99, so a difference across midnight is negative.
  return ((hours * 60 + minutes) * 60 + seconds) * 100 + hundredths;
}

void DosProcess::endProcess(int status) {
#ifdef DOS_STACK_REPORT
  reportStack();
#endif
  exitProgram(static_cast<uint8_t>(status));
}

}  // namespace dos
