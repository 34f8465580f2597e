#include "platform/hosted/text/cp437.h"

#include <cstring>
#include <string>

namespace hosted {

namespace {

// The glyph of each code as UTF-8, as the IBM PC shows it; code 0 shows as a blank.
constexpr std::string_view glyphs[256] = {
    " ",             // 00h (blank)
    "\xe2\x98\xba",  // 01h ☺
    "\xe2\x98\xbb",  // 02h ☻
    "\xe2\x99\xa5",  // 03h ♥
    "\xe2\x99\xa6",  // 04h ♦
    "\xe2\x99\xa3",  // 05h ♣
    "\xe2\x99\xa0",  // 06h ♠
    "\xe2\x80\xa2",  // 07h •
    "\xe2\x97\x98",  // 08h ◘
    "\xe2\x97\x8b",  // 09h ○
    "\xe2\x97\x99",  // 0Ah ◙
    "\xe2\x99\x82",  // 0Bh ♂
    "\xe2\x99\x80",  // 0Ch ♀
    "\xe2\x99\xaa",  // 0Dh ♪
    "\xe2\x99\xab",  // 0Eh ♫
    "\xe2\x98\xbc",  // 0Fh ☼
    "\xe2\x96\xba",  // 10h ►
    "\xe2\x97\x84",  // 11h ◄
    "\xe2\x86\x95",  // 12h ↕
    "\xe2\x80\xbc",  // 13h ‼
    "\xc2\xb6",      // 14h ¶
    "\xc2\xa7",      // 15h §
    "\xe2\x96\xac",  // 16h ▬
    "\xe2\x86\xa8",  // 17h ↨
    "\xe2\x86\x91",  // 18h ↑
    "\xe2\x86\x93",  // 19h ↓
    "\xe2\x86\x92",  // 1Ah →
    "\xe2\x86\x90",  // 1Bh ←
    "\xe2\x88\x9f",  // 1Ch ∟
    "\xe2\x86\x94",  // 1Dh ↔
    "\xe2\x96\xb2",  // 1Eh ▲
    "\xe2\x96\xbc",  // 1Fh ▼
    " ",             // 20h space
    "!",             // 21h !
    "\"",            // 22h "
    "#",             // 23h #
    "$",             // 24h $
    "%",             // 25h %
    "&",             // 26h &
    "'",             // 27h '
    "(",             // 28h (
    ")",             // 29h )
    "*",             // 2Ah *
    "+",             // 2Bh +
    ",",             // 2Ch ,
    "-",             // 2Dh -
    ".",             // 2Eh .
    "/",             // 2Fh /
    "0",             // 30h 0
    "1",             // 31h 1
    "2",             // 32h 2
    "3",             // 33h 3
    "4",             // 34h 4
    "5",             // 35h 5
    "6",             // 36h 6
    "7",             // 37h 7
    "8",             // 38h 8
    "9",             // 39h 9
    ":",             // 3Ah :
    ";",             // 3Bh ;
    "<",             // 3Ch <
    "=",             // 3Dh =
    ">",             // 3Eh >
    "?",             // 3Fh ?
    "@",             // 40h @
    "A",             // 41h A
    "B",             // 42h B
    "C",             // 43h C
    "D",             // 44h D
    "E",             // 45h E
    "F",             // 46h F
    "G",             // 47h G
    "H",             // 48h H
    "I",             // 49h I
    "J",             // 4Ah J
    "K",             // 4Bh K
    "L",             // 4Ch L
    "M",             // 4Dh M
    "N",             // 4Eh N
    "O",             // 4Fh O
    "P",             // 50h P
    "Q",             // 51h Q
    "R",             // 52h R
    "S",             // 53h S
    "T",             // 54h T
    "U",             // 55h U
    "V",             // 56h V
    "W",             // 57h W
    "X",             // 58h X
    "Y",             // 59h Y
    "Z",             // 5Ah Z
    "[",             // 5Bh [
    "\\",            // 5Ch backslash
    "]",             // 5Dh ]
    "^",             // 5Eh ^
    "_",             // 5Fh _
    "`",             // 60h `
    "a",             // 61h a
    "b",             // 62h b
    "c",             // 63h c
    "d",             // 64h d
    "e",             // 65h e
    "f",             // 66h f
    "g",             // 67h g
    "h",             // 68h h
    "i",             // 69h i
    "j",             // 6Ah j
    "k",             // 6Bh k
    "l",             // 6Ch l
    "m",             // 6Dh m
    "n",             // 6Eh n
    "o",             // 6Fh o
    "p",             // 70h p
    "q",             // 71h q
    "r",             // 72h r
    "s",             // 73h s
    "t",             // 74h t
    "u",             // 75h u
    "v",             // 76h v
    "w",             // 77h w
    "x",             // 78h x
    "y",             // 79h y
    "z",             // 7Ah z
    "{",             // 7Bh {
    "|",             // 7Ch |
    "}",             // 7Dh }
    "~",             // 7Eh ~
    "\xe2\x8c\x82",  // 7Fh ⌂
    "\xc3\x87",      // 80h Ç
    "\xc3\xbc",      // 81h ü
    "\xc3\xa9",      // 82h é
    "\xc3\xa2",      // 83h â
    "\xc3\xa4",      // 84h ä
    "\xc3\xa0",      // 85h à
    "\xc3\xa5",      // 86h å
    "\xc3\xa7",      // 87h ç
    "\xc3\xaa",      // 88h ê
    "\xc3\xab",      // 89h ë
    "\xc3\xa8",      // 8Ah è
    "\xc3\xaf",      // 8Bh ï
    "\xc3\xae",      // 8Ch î
    "\xc3\xac",      // 8Dh ì
    "\xc3\x84",      // 8Eh Ä
    "\xc3\x85",      // 8Fh Å
    "\xc3\x89",      // 90h É
    "\xc3\xa6",      // 91h æ
    "\xc3\x86",      // 92h Æ
    "\xc3\xb4",      // 93h ô
    "\xc3\xb6",      // 94h ö
    "\xc3\xb2",      // 95h ò
    "\xc3\xbb",      // 96h û
    "\xc3\xb9",      // 97h ù
    "\xc3\xbf",      // 98h ÿ
    "\xc3\x96",      // 99h Ö
    "\xc3\x9c",      // 9Ah Ü
    "\xc2\xa2",      // 9Bh ¢
    "\xc2\xa3",      // 9Ch £
    "\xc2\xa5",      // 9Dh ¥
    "\xe2\x82\xa7",  // 9Eh ₧
    "\xc6\x92",      // 9Fh ƒ
    "\xc3\xa1",      // A0h á
    "\xc3\xad",      // A1h í
    "\xc3\xb3",      // A2h ó
    "\xc3\xba",      // A3h ú
    "\xc3\xb1",      // A4h ñ
    "\xc3\x91",      // A5h Ñ
    "\xc2\xaa",      // A6h ª
    "\xc2\xba",      // A7h º
    "\xc2\xbf",      // A8h ¿
    "\xe2\x8c\x90",  // A9h ⌐
    "\xc2\xac",      // AAh ¬
    "\xc2\xbd",      // ABh ½
    "\xc2\xbc",      // ACh ¼
    "\xc2\xa1",      // ADh ¡
    "\xc2\xab",      // AEh «
    "\xc2\xbb",      // AFh »
    "\xe2\x96\x91",  // B0h ░
    "\xe2\x96\x92",  // B1h ▒
    "\xe2\x96\x93",  // B2h ▓
    "\xe2\x94\x82",  // B3h │
    "\xe2\x94\xa4",  // B4h ┤
    "\xe2\x95\xa1",  // B5h ╡
    "\xe2\x95\xa2",  // B6h ╢
    "\xe2\x95\x96",  // B7h ╖
    "\xe2\x95\x95",  // B8h ╕
    "\xe2\x95\xa3",  // B9h ╣
    "\xe2\x95\x91",  // BAh ║
    "\xe2\x95\x97",  // BBh ╗
    "\xe2\x95\x9d",  // BCh ╝
    "\xe2\x95\x9c",  // BDh ╜
    "\xe2\x95\x9b",  // BEh ╛
    "\xe2\x94\x90",  // BFh ┐
    "\xe2\x94\x94",  // C0h └
    "\xe2\x94\xb4",  // C1h ┴
    "\xe2\x94\xac",  // C2h ┬
    "\xe2\x94\x9c",  // C3h ├
    "\xe2\x94\x80",  // C4h ─
    "\xe2\x94\xbc",  // C5h ┼
    "\xe2\x95\x9e",  // C6h ╞
    "\xe2\x95\x9f",  // C7h ╟
    "\xe2\x95\x9a",  // C8h ╚
    "\xe2\x95\x94",  // C9h ╔
    "\xe2\x95\xa9",  // CAh ╩
    "\xe2\x95\xa6",  // CBh ╦
    "\xe2\x95\xa0",  // CCh ╠
    "\xe2\x95\x90",  // CDh ═
    "\xe2\x95\xac",  // CEh ╬
    "\xe2\x95\xa7",  // CFh ╧
    "\xe2\x95\xa8",  // D0h ╨
    "\xe2\x95\xa4",  // D1h ╤
    "\xe2\x95\xa5",  // D2h ╥
    "\xe2\x95\x99",  // D3h ╙
    "\xe2\x95\x98",  // D4h ╘
    "\xe2\x95\x92",  // D5h ╒
    "\xe2\x95\x93",  // D6h ╓
    "\xe2\x95\xab",  // D7h ╫
    "\xe2\x95\xaa",  // D8h ╪
    "\xe2\x94\x98",  // D9h ┘
    "\xe2\x94\x8c",  // DAh ┌
    "\xe2\x96\x88",  // DBh █
    "\xe2\x96\x84",  // DCh ▄
    "\xe2\x96\x8c",  // DDh ▌
    "\xe2\x96\x90",  // DEh ▐
    "\xe2\x96\x80",  // DFh ▀
    "\xce\xb1",      // E0h α
    "\xc3\x9f",      // E1h ß
    "\xce\x93",      // E2h Γ
    "\xcf\x80",      // E3h π
    "\xce\xa3",      // E4h Σ
    "\xcf\x83",      // E5h σ
    "\xc2\xb5",      // E6h µ
    "\xcf\x84",      // E7h τ
    "\xce\xa6",      // E8h Φ
    "\xce\x98",      // E9h Θ
    "\xce\xa9",      // EAh Ω
    "\xce\xb4",      // EBh δ
    "\xe2\x88\x9e",  // ECh ∞
    "\xcf\x86",      // EDh φ
    "\xce\xb5",      // EEh ε
    "\xe2\x88\xa9",  // EFh ∩
    "\xe2\x89\xa1",  // F0h ≡
    "\xc2\xb1",      // F1h ±
    "\xe2\x89\xa5",  // F2h ≥
    "\xe2\x89\xa4",  // F3h ≤
    "\xe2\x8c\xa0",  // F4h ⌠
    "\xe2\x8c\xa1",  // F5h ⌡
    "\xc3\xb7",      // F6h ÷
    "\xe2\x89\x88",  // F7h ≈
    "\xc2\xb0",      // F8h °
    "\xe2\x88\x99",  // F9h ∙
    "\xc2\xb7",      // FAh ·
    "\xe2\x88\x9a",  // FBh √
    "\xe2\x81\xbf",  // FCh ⁿ
    "\xc2\xb2",      // FDh ²
    "\xe2\x96\xa0",  // FEh ■
    "\xc2\xa0",      // FFh no-break space
};

// One printable stand-in per code: letters without their accents, box drawing as + - |.
constexpr char ascii[] =
    " oo*****#oomfdd*><|!PS-|^v><L-^v"     // 00h-1Fh
    " !\"#$%&'()*+,-./0123456789:;<=>\?"   // 20h-3Fh
    "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_"    // 40h-5Fh
    "`abcdefghijklmnopqrstuvwxyz{|}~^"     // 60h-7Fh
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPf"     // 80h-9Fh
    "aiounNao\?--\?\?!<>###|++++++|+++++"  // A0h-BFh
    "++++-++++++++-+++++++++++++#####"     // C0h-DFh
    "aBGpSsutFOOd8fen=+><()/~o..vn2# ";    // E0h-FFh
static_assert(sizeof(ascii) == 257);

}  // namespace

char cp437Ascii(unsigned char code) {
  return ascii[code];
}

char32_t cp437CodePoint(unsigned char code) {
  std::string_view g = glyphs[code];
  auto b = [&](size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(g[i])); };
  switch (g.size()) {
    case 1:
      return b(0);
    case 2:
      return ((b(0) & 0x1f) << 6) | (b(1) & 0x3f);
    default:
      return ((b(0) & 0x0f) << 12) | ((b(1) & 0x3f) << 6) | (b(2) & 0x3f);
  }
}

int cp437FromCodePoint(char32_t codePoint) {
  if (codePoint >= 32 && codePoint < 127) return static_cast<int>(codePoint);
  for (int code = 127; code < 256; ++code) {
    if (cp437CodePoint(static_cast<unsigned char>(code)) == codePoint) return code;
  }
  return -1;
}

namespace {

// The glyphs as fixed pieces of four bytes, so that each is copied with one move.
struct PackedGlyph {
  char bytes[4];
  unsigned char length;
};

struct PackedGlyphs {
  PackedGlyph glyph[256] = {};
  constexpr PackedGlyphs() {
    for (int code = 0; code < 256; ++code) {
      const std::string_view g = glyphs[code];
      PackedGlyph& p = glyph[code];
      for (size_t i = 0; i < g.size(); ++i)
        p.bytes[i] = g[i];
      p.length = static_cast<unsigned char>(g.size());
    }
  }
};

constexpr PackedGlyphs packed;

}  // namespace

char* putUtf8(char* out, std::string_view codes) {
  for (char c : codes) {
    const auto code = static_cast<unsigned char>(c);
    if (code >= 0x20 && code < 0x7F) {  // the printable ASCII codes are their own glyphs
      *out++ = c;
      continue;
    }
    const PackedGlyph& g = packed.glyph[code];
    std::memcpy(out, g.bytes, sizeof g.bytes);
    out += g.length;
  }
  return out;
}

std::string utf8Of(std::string_view codes) {
  std::string out(utf8Room(codes.size()), '\0');
  out.resize(static_cast<size_t>(putUtf8(out.data(), codes) - out.data()));
  return out;
}

}  // namespace hosted
