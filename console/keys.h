// The BIOS keyboard readings by name: the character of Esc, and the scan codes of the keys
// without a character, plain and held with Shift, Ctrl or Alt. The programs dispatch on them,
// the hosted key decoder reads terminal sequences into them, the DOS keyboard passes them on.
#pragma once

namespace console::keys {

// The character that the Esc key reads as.
inline constexpr unsigned char escCharacter = 27;
// What the grey keys of an enhanced keyboard give in place of the 0 before their scan code.
inline constexpr unsigned char greyKeyPrefix = 0xE0;

struct ScanCodes {
  unsigned char plain, shift, ctrl, alt;
};

inline constexpr ScanCodes upKey{72, 72, 141, 152};
inline constexpr ScanCodes downKey{80, 80, 145, 160};
inline constexpr ScanCodes rightKey{77, 77, 116, 157};
inline constexpr ScanCodes leftKey{75, 75, 115, 155};
inline constexpr ScanCodes homeKey{71, 71, 119, 151};
inline constexpr ScanCodes endKey{79, 79, 117, 159};
inline constexpr ScanCodes pageUpKey{73, 73, 132, 153};
inline constexpr ScanCodes pageDownKey{81, 81, 118, 161};
inline constexpr ScanCodes insertKey{82, 82, 146, 162};
inline constexpr ScanCodes deleteKey{83, 83, 147, 163};
// Shift+Tab (the BIOS's back-tab).
inline constexpr unsigned char backTab = 15;

// F1..F12.
constexpr ScanCodes functionKey(int n) {
  if (n == 11) return {133, 135, 137, 139};
  if (n == 12) return {134, 136, 138, 140};
  const auto i = static_cast<unsigned char>(n - 1);
  return {static_cast<unsigned char>(59 + i), static_cast<unsigned char>(84 + i),
          static_cast<unsigned char>(94 + i), static_cast<unsigned char>(104 + i)};
}

}  // namespace console::keys
