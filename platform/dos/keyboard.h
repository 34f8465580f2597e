// The keyboard on DOS: the enhanced BIOS keyboard services (INT 16h).
#pragma once

#include <cstdint>

#include "console/console.h"
#include "console/keys.h"

namespace dos {

// The console's reading of a BIOS key word (scan code in the high byte, character in the low):
// the character alone, or 0 and the scan code for a key without one. The grey cursor keys of
// an enhanced keyboard come with E0h in place of 0; E0h with scan code 0 is the character 224.
inline int keyReading(uint16_t key, console::Byte reading[2]) {
  const auto character = static_cast<console::Byte>(key & 0xFF);
  const auto scanCode = static_cast<console::Byte>(key >> 8);
  if (character == 0 || (character == console::keys::greyKeyPrefix && scanCode != 0)) {
    reading[0] = 0;
    reading[1] = scanCode;
    return 2;
  }
  reading[0] = character;
  return 1;
}

class BiosKeyboard final : public console::Keyboard {
 public:
  int pollKey(console::Byte reading[2]) override;
};

}  // namespace dos
