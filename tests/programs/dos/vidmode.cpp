// VIDMODE.COM HH [50 | Pn]: sets video mode HH (two hex digits) through the BIOS (INT 10h
// AH=00h); then 50 loads the 8 x 8 font (50 rows on a VGA, 43 on an EGA) and Pn shows display
// page n.
#include "tests/programs/dos/dos_tools.h"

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
  const std::string_view then = dos_tools::nextWord(tail);
  if (then == "50") {
    dos::Registers font{0x1112};  // the 8 x 8 font, BL = 0: block 0
    dos::interrupt<0x10>(font);
  } else if (then.size() == 2 && then[0] == 'P' && dos_tools::hexValue(then[1]) >= 0) {
    dos::Registers page{static_cast<uint16_t>(0x0500 | dos_tools::hexValue(then[1]))};
    dos::interrupt<0x10>(page);
  } else if (!then.empty()) {
    dos_tools::fail("VIDMODE: then 50 or a page Pn");
  }
  dos::exitProgram(0);
}
