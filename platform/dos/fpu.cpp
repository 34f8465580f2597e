#include "platform/dos/fpu.h"

#include <cstdint>

namespace dos {

bool fpuPresent() {
  // Without a coprocessor nothing stores the status word, so the pattern stays.
  uint16_t status = 0x5A5A;
  asm volatile("fninit\n\tfnstsw %0" : "+m"(status));
  if ((status & 0xFF) != 0) return false;
  uint16_t control = 0;
  asm volatile("fnstcw %0" : "=m"(control));
  return (control & 0x103F) == 0x003F;
}

void setDoublePrecision() {
  const uint16_t control = 0x027F;  // precision control 10b (53 bits), all exceptions masked
  asm volatile("fldcw %0" : : "m"(control));
}

void resetFpu() {
  asm volatile("fninit");
}

}  // namespace dos
