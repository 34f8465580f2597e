// The glyph store of the hosted build: sixteen codes at a time by vector shuffles.
#include "console/screen_parts.h"

#if !defined(__i386__)

namespace console::screen {

template <bool plain>
[[gnu::noinline]] int storeGlyphs(Cell* cells, const Byte* codes, int count, Byte attribute) {
  auto* to = reinterpret_cast<unsigned char*>(cells);
  int written = 0;
  // Sixteen codes at a time (or eight, the block's upper half then glyphs that are not
  // stored), while none is below 32, interleaved with the attribute by vector shuffles.
  using Bytes = unsigned char __attribute__((vector_size(16)));
  const Bytes attributes = Bytes{} + attribute;
  while (count - written >= 8) {
    const bool whole = count - written >= 16;
    Bytes block = Bytes{} + Byte{0xFF};
    if (whole) {
      __builtin_memcpy(&block, codes + written, 16);
    } else {
      __builtin_memcpy(&block, codes + written, 8);
    }
    if constexpr (!plain) {
      const auto low = reinterpret_cast<Bytes>(block < 32);
      uint64_t halves[2];
      __builtin_memcpy(halves, &low, sizeof halves);
      if ((halves[0] | halves[1]) != 0) break;
    }
    const Bytes first = __builtin_shuffle(
        block, attributes, Bytes{0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23});
    __builtin_memcpy(to + written * sizeof(Cell), &first, sizeof first);
    if (whole) {
      const Bytes second = __builtin_shuffle(
          block, attributes, Bytes{8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31});
      __builtin_memcpy(to + written * sizeof(Cell) + sizeof first, &second, sizeof second);
    }
    written += whole ? 16 : 8;
  }
  // The cell as a word, code then attribute: each code replaces its low byte.
  auto cell = static_cast<uint16_t>(attribute << 8);
  for (; written < count; ++written) {
    cell = static_cast<uint16_t>((cell & 0xFF00) | codes[written]);
    if (!plain && (cell & 0xFF) < 32 && isControl(static_cast<Byte>(cell))) break;
    __builtin_memcpy(to + written * sizeof(Cell), &cell, sizeof cell);
  }
  return written;
}

template int storeGlyphs<false>(Cell*, const Byte*, int, Byte);
template int storeGlyphs<true>(Cell*, const Byte*, int, Byte);

}  // namespace console::screen

#endif
