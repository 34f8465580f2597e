// The glyph store of the DOS build's 386: string instructions, a code and the attribute a word.
#include "console/screen_parts.h"

#if defined(__i386__)

namespace console::screen {

template <bool plain>
[[gnu::noinline]] int storeGlyphs(Cell* cells, const Byte* codes, int count, Byte attribute) {
  if constexpr (plain) {
    // Each code into AL beside the attribute in AH and out as one word, unchecked; four a turn.
    const Byte* from = codes;
    Cell* to = cells;
    auto fours = static_cast<uint32_t>(count) / 4;
    uint32_t cell = static_cast<uint32_t>(attribute) << 8;
    asm volatile(
        "jecxz 2f\n1:\n\tlodsb\n\tstosw\n\tlodsb\n\tstosw\n\tlodsb\n\tstosw\n"
        "\tlodsb\n\tstosw\n\tloop 1b\n"
        "2:\n\tmovl %%edx, %%ecx\n\tjecxz 4f\n3:\n\tlodsb\n\tstosw\n\tloop 3b\n4:"
        : "+S"(from), "+D"(to), "+c"(fours), "+a"(cell)
        : "d"(static_cast<uint32_t>(count) % 4)
        : "memory", "cc");
    return count;
  }
  // On the DOS build's 386 each code goes into AL beside the attribute in AH and out as one
  // word, up to the end or a code below 32; four cells a loop turn, so that `loop` is paid once
  // for four.
  const Byte* from = codes;
  Cell* to = cells;
  const Byte* const end = codes + count;
  uint32_t cell = static_cast<uint32_t>(attribute) << 8;
  while (from != end) {
    auto fours = static_cast<uint32_t>(end - from) / 4;
    auto ones = static_cast<uint32_t>(end - from) % 4;
    asm volatile(
        "jecxz 4f\n"
        "1:\n\tlodsb\n\tcmpb $32, %%al\n\tjb 2f\n\tstosw\n"
        "\tlodsb\n\tcmpb $32, %%al\n\tjb 2f\n\tstosw\n"
        "\tlodsb\n\tcmpb $32, %%al\n\tjb 2f\n\tstosw\n"
        "\tlodsb\n\tcmpb $32, %%al\n\tjb 2f\n\tstosw\n\tloop 1b\n"
        "4:\n\tmovl %%edx, %%ecx\n\tjecxz 3f\n"
        "5:\n\tlodsb\n\tcmpb $32, %%al\n\tjb 2f\n\tstosw\n\tloop 5b\n\tjmp 3f\n"
        "2:\n\tdecl %%esi\n3:"
        : "+S"(from), "+D"(to), "+c"(fours), "+a"(cell)
        : "d"(ones)
        : "memory", "cc");
    if (from == end || isControl(*from)) break;
    // A code below 32 that is not a control code is a glyph all the same.
    *to++ = Cell{*from++, attribute};
  }
  return static_cast<int>(to - cells);
}

template int storeGlyphs<false>(Cell*, const Byte*, int, Byte);
template int storeGlyphs<true>(Cell*, const Byte*, int, Byte);

}  // namespace console::screen

#endif
