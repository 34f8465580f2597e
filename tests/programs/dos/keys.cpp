// KEYS.COM w1 w2 ...: stores BIOS key words in the keyboard buffer (INT 16h AH=05h), scan code
// in the high byte and character in the low, as four hex digits each ("4800" is Up, "011B" Esc,
// "48E0" the grey Up). Keys left in the buffer by an earlier step are taken out first. The
// buffer holds 15 keys; a key that does not fit is exit code 1.
#include "tests/programs/dos/dos_tools.h"

extern "C" const char programTag[] = "KEYS: $";

extern "C" [[noreturn]] void dosMain() {
  for (;;) {
    dos::Registers waiting{0x1100};
    dos::interrupt<0x16>(waiting);
    if (waiting.zero) break;
    dos::Registers take{0x1000};
    dos::interrupt<0x16>(take);
  }
  std::string_view tail = dos_tools::commandTail();
  for (std::string_view word = dos_tools::nextWord(tail); !word.empty();
       word = dos_tools::nextWord(tail)) {
    const int32_t key = dos_tools::hexWord(word);
    if (key < 0) dos_tools::fail("KEYS: a key is four hex digits");
    dos::Registers r{0x0500, 0, static_cast<uint16_t>(key)};
    dos::interrupt<0x16>(r);
    if ((r.ax & 0xFF) != 0) dos_tools::fail("KEYS: the keyboard buffer is full");
  }
  dos::exitProgram(0);
}
