// 64-bit division from 32-bit steps, for the helpers that the compiler calls on a 386 (the
// processor divides at most 64 by 32 bits). Header-only so that the host can test it.
#pragma once

#include <cstdint>

#include "console/divide.h"

namespace dos {

// (high:low) / divisor, where high < divisor so that the quotient fits 32 bits.
inline uint32_t divideWide(uint32_t high, uint32_t low, uint32_t divisor, uint32_t& remainder) {
#if defined(__i386__)
  uint32_t quotient;
  asm("divl %[d]" : "=a"(quotient), "=d"(remainder) : "a"(low), "d"(high), [d] "rm"(divisor));
  return quotient;
#else
  const uint64_t n = (static_cast<uint64_t>(high) << 32) | low;
  remainder = static_cast<uint32_t>(n % divisor);
  return static_cast<uint32_t>(n / divisor);
#endif
}

// n / d, and n % d in `remainder`; d must not be 0.
inline uint64_t divideUnsigned(uint64_t n, uint64_t d, uint64_t& remainder) {
  const auto dHigh = static_cast<uint32_t>(d >> 32);
  const auto dLow = static_cast<uint32_t>(d);
  if (dHigh == 0) {
    uint32_t r = 0;
    const uint64_t quotient = console::divideBy(n, dLow, r);
    remainder = r;
    return quotient;
  }
  // A divisor of 33 bits or more: the quotient fits 32 bits; shift and subtract.
  uint64_t quotient = 0;
  uint64_t rest = n;
  int shift = 0;
  while ((d << shift) <= rest && ((d << shift) >> 63) == 0)
    ++shift;
  for (; shift >= 0; --shift) {
    const uint64_t part = d << shift;
    quotient <<= 1;
    if (rest >= part) {
      rest -= part;
      quotient |= 1;
    }
  }
  remainder = rest;
  return quotient;
}

// n / d truncated toward zero and the remainder with the sign of n, as C++ defines them.
inline int64_t divideSigned(int64_t n, int64_t d, int64_t& remainder) {
  const bool negativeN = n < 0;
  const bool negativeD = d < 0;
  const uint64_t magnitudeN = negativeN ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  const uint64_t magnitudeD = negativeD ? 0 - static_cast<uint64_t>(d) : static_cast<uint64_t>(d);
  uint64_t r = 0;
  const uint64_t q = divideUnsigned(magnitudeN, magnitudeD, r);
  remainder = static_cast<int64_t>(negativeN ? 0 - r : r);
  return static_cast<int64_t>(negativeN != negativeD ? 0 - q : q);
}

}  // namespace dos
