#include "platform/dos/keyboard.h"

#include "platform/dos/dos.h"

namespace dos {

int BiosKeyboard::pollKey(console::Byte reading[2]) {
  Registers test{0x1100};  // is a key waiting? ZF set when none
  interrupt<0x16>(test);
  if (test.zero) return 0;
  Registers read{0x1000};  // take it
  interrupt<0x16>(read);
  return keyReading(read.ax, reading);
}

}  // namespace dos
