// Division of a 64-bit value by a 32-bit divisor, which the 386 does in two of its own steps.
#pragma once

#include <cstdint>

namespace console {

// n / d, and n % d in `remainder`, for a 32-bit divisor. On the DOS build's 386 two of its
// 64-by-32-bit divisions, in place of a call to the compiler's general 64-bit helper.
inline uint64_t divideBy(uint64_t n, uint32_t d, uint32_t& remainder) {
#if defined(__i386__)
  const auto high = static_cast<uint32_t>(n >> 32);
  uint32_t low;
  asm("divl %[d]"
      : "=a"(low), "=d"(remainder)
      : "a"(static_cast<uint32_t>(n)), "d"(high % d), [d] "rm"(d));
  return (uint64_t{high / d} << 32) | low;
#else
  remainder = static_cast<uint32_t>(n % d);
  return n / d;
#endif
}

}  // namespace console
