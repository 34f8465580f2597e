// Code page 437 glyphs as UTF-8, and plain ASCII stand-ins for terminals without UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace hosted {

// A printable ASCII stand-in for a code page 437 code.
char cp437Ascii(unsigned char code);
// The Unicode code point of a code's glyph (code 0 shows as a blank, U+0020).
char32_t cp437CodePoint(unsigned char code);
// The code 32..255 whose glyph is `codePoint`, or -1 when code page 437 has none.
int cp437FromCodePoint(char32_t codePoint);
// The UTF-8 text of a row of codes.
std::string utf8Of(std::string_view codes);

// The bytes that putUtf8 may write for `codes` codes: a glyph takes at most 3 bytes of UTF-8,
// and one byte more lets every glyph be copied whole.
constexpr size_t utf8Room(size_t codes) {
  return 3 * codes + 1;
}
// Writes the glyphs of `codes` as UTF-8 at `out`, which has utf8Room(codes.size()) bytes of
// room; returns the end of what it wrote.
char* putUtf8(char* out, std::string_view codes);

}  // namespace hosted
