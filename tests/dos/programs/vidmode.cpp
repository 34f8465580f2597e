// VIDMODE.COM HH: sets video mode HH (two hex digits) through the BIOS (INT 10h AH=00h).
#include "tests/dos/dos_tools.h"

extern "C" const char programTag[] = "VIDMODE: $";

extern "C" [[noreturn]] void dosMain() {
  std::string_view tail = dos_tools::commandTail();
  const std::string_view word = dos_tools::nextWord(tail);
  if (word.size() != 2 || dos_tools::hexValue(word[0]) < 0 || dos_tools::hexValue(word[1]) < 0) {
    dos_tools::fail("VIDMODE: the mode is two hex digits");
  }
  dos::Registers r{
      static_cast<uint16_t>(dos_tools::hexValue(word[0]) * 16 + dos_tools::hexValue(word[1]))};
  dos::interrupt<0x10>(r);
  dos::exitProgram(0);
}
