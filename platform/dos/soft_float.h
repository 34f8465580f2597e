// IEEE 754 single and double precision in software, on the bit patterns, rounding to nearest
// with ties to even. Results, NaNs included, are those of the host's SSE2 instructions: an
// operation on a NaN gives the first operand that is a NaN, made quiet; an invalid operation
// gives the negative quiet NaN; a conversion to an integer out of range gives the lowest
// integer. Header-only so that the host can check it against its own hardware.
#pragma once

#include <bit>
#include <cstdint>

#include "platform/dos/divide64.h"

namespace dos::soft {

// The two formats: bit pattern, fraction bits, exponent bits.
struct Single {
  using Bits = uint32_t;
  static constexpr int fractionBits = 23;
  static constexpr int exponentBits = 8;
};
struct Double {
  using Bits = uint64_t;
  static constexpr int fractionBits = 52;
  static constexpr int exponentBits = 11;
};

// A working significand holds its leading bit at width - 2, so the bits below the fraction
// (`roundBits`) decide the rounding and one bit above takes a carry.
template <typename F>
struct Layout {
  using Bits = typename F::Bits;
  static constexpr int width = static_cast<int>(sizeof(Bits) * 8);
  static constexpr int maxExponent = (1 << F::exponentBits) - 1;
  static constexpr int bias = (1 << (F::exponentBits - 1)) - 1;
  static constexpr Bits hidden = Bits{1} << F::fractionBits;
  static constexpr Bits fractionMask = hidden - 1;
  static constexpr Bits signBit = Bits{1} << (width - 1);
  static constexpr Bits quietBit = hidden >> 1;
  static constexpr Bits defaultNan = signBit | (Bits(maxExponent) << F::fractionBits) | quietBit;
  static constexpr int roundBits = width - 2 - F::fractionBits;
  static constexpr Bits roundMask = (Bits{1} << roundBits) - 1;
  static constexpr Bits half = Bits{1} << (roundBits - 1);
  static constexpr Bits leading = Bits{1} << (width - 2);

  static constexpr bool sign(Bits a) { return (a & signBit) != 0; }
  static constexpr int exponent(Bits a) {
    return static_cast<int>((a >> F::fractionBits) & static_cast<Bits>(maxExponent));
  }
  static constexpr Bits fraction(Bits a) { return a & fractionMask; }
  static constexpr Bits infinityBits = Bits(maxExponent) << F::fractionBits;
  static constexpr bool isNan(Bits a) { return (a & ~signBit) > infinityBits; }
  static constexpr Bits pack(bool s, int e, Bits fractionOrSignificand) {
    // A significand's hidden bit adds one to the exponent field.
    return (s ? signBit : 0) + (static_cast<Bits>(e) << F::fractionBits) + fractionOrSignificand;
  }
  static constexpr Bits infinity(bool s) { return pack(s, maxExponent, 0); }
  static constexpr Bits zero(bool s) { return s ? signBit : 0; }
};

// The zero bits below the lowest one bit (x not zero), from 32-bit halves: the 16-bit target has
// no helper for 64 bits.
constexpr int trailingZeros(uint64_t x) {
  const auto low = static_cast<uint32_t>(x);
  return low != 0 ? std::countr_zero(low) : 32 + std::countr_zero(static_cast<uint32_t>(x >> 32));
}

// x / 2^distance, any bit shifted out kept as a 1 in the lowest place.
template <typename Bits>
constexpr Bits shiftRightJam(Bits x, int distance) {
  constexpr int width = static_cast<int>(sizeof(Bits) * 8);
  if (distance <= 0) return x;
  if (distance >= width) return x != 0 ? 1 : 0;
  return (x >> distance) | ((x << (width - distance)) != 0 ? 1 : 0);
}

// The first operand that is a NaN, made quiet.
template <typename F>
constexpr typename F::Bits propagateNan(typename F::Bits a, typename F::Bits b) {
  using L = Layout<F>;
  return (L::isNan(a) ? a : b) | L::quietBit;
}

// Rounds and packs sign, exponent and a significand whose leading bit is at width - 2. The
// exponent is the biased exponent minus one; below zero the result is subnormal.
template <typename F>
constexpr typename F::Bits roundPack(bool s, int e, typename F::Bits sig) {
  using L = Layout<F>;
  using Bits = typename F::Bits;
  if (e < 0 || e >= L::maxExponent - 2) {
    if (e < 0) {
      sig = shiftRightJam(sig, -e);
      e = 0;
    } else if (e > L::maxExponent - 2 || sig + L::half >= L::signBit) {
      return L::infinity(s);
    }
  }
  const Bits rest = sig & L::roundMask;
  sig = (sig + L::half) >> L::roundBits;
  if (rest == L::half) sig &= ~Bits{1};  // a tie goes to the even neighbour
  if (sig == 0) e = 0;
  return L::pack(s, e, sig);
}

// The same for a significand whose leading bit may be anywhere (not zero).
template <typename F>
constexpr typename F::Bits normalizeRoundPack(bool s, int e, typename F::Bits sig) {
  const int shift = std::countl_zero(sig) - 1;
  return roundPack<F>(s, e - shift, sig << shift);
}

// A subnormal's fraction moved up to the hidden bit; the exponent it gets.
template <typename F>
constexpr void normalizeSubnormal(int& e, typename F::Bits& fraction) {
  const int shift = std::countl_zero(fraction) - (Layout<F>::width - 1 - F::fractionBits);
  fraction <<= shift;
  e = 1 - shift;
}

template <typename F>
constexpr typename F::Bits addMagnitudes(typename F::Bits a, typename F::Bits b, bool s) {
  using L = Layout<F>;
  using Bits = typename F::Bits;
  int ea = L::exponent(a), eb = L::exponent(b);
  Bits fa = L::fraction(a), fb = L::fraction(b);
  const int difference = ea - eb;
  constexpr int up = L::roundBits - 1;  // the hidden bit to width - 3
  int e;
  Bits sig;
  if (difference == 0) {
    if (ea == 0) return a + fb;  // two subnormals: the sum carries into the exponent itself
    if (ea == L::maxExponent) return (fa | fb) != 0 ? propagateNan<F>(a, b) : a;
    e = ea;
    sig = (2 * L::hidden + fa + fb) << up;
  } else {
    fa <<= up;
    fb <<= up;
    if (difference < 0) {
      if (eb == L::maxExponent) return fb != 0 ? propagateNan<F>(a, b) : L::infinity(s);
      e = eb;
      fa = ea != 0 ? fa + (L::hidden << up) : fa << 1;
      fa = shiftRightJam(fa, -difference);
    } else {
      if (ea == L::maxExponent) return fa != 0 ? propagateNan<F>(a, b) : a;
      e = ea;
      fb = eb != 0 ? fb + (L::hidden << up) : fb << 1;
      fb = shiftRightJam(fb, difference);
    }
    sig = (L::hidden << up) + fa + fb;
    if (sig < L::leading) {
      --e;
      sig <<= 1;
    }
  }
  return roundPack<F>(s, e, sig);
}

template <typename F>
constexpr typename F::Bits subtractMagnitudes(typename F::Bits a, typename F::Bits b, bool s) {
  using L = Layout<F>;
  using Bits = typename F::Bits;
  int ea = L::exponent(a), eb = L::exponent(b);
  Bits fa = L::fraction(a), fb = L::fraction(b);
  const int difference = ea - eb;
  if (difference == 0) {
    if (ea == L::maxExponent) return (fa | fb) != 0 ? propagateNan<F>(a, b) : L::defaultNan;
    if (fa == fb) return L::zero(false);
    if (ea != 0) --ea;
    Bits sig;
    if (fa < fb) {
      s = !s;
      sig = fb - fa;
    } else {
      sig = fa - fb;
    }
    // Exact: normalise as far as the exponent allows.
    int shift = std::countl_zero(sig) - (L::width - 1 - F::fractionBits);
    int e = ea - shift;
    if (e < 0) {
      shift = ea;
      e = 0;
    }
    return L::pack(s, e, sig << shift);
  }
  constexpr int up = L::roundBits;  // the hidden bit to width - 2
  fa <<= up;
  fb <<= up;
  int e;
  Bits sig;
  if (difference < 0) {
    s = !s;
    if (eb == L::maxExponent) return fb != 0 ? propagateNan<F>(a, b) : L::infinity(s);
    fa = ea != 0 ? fa + L::leading : fa << 1;
    fa = shiftRightJam(fa, -difference);
    e = eb;
    sig = (fb | L::leading) - fa;
  } else {
    if (ea == L::maxExponent) return fa != 0 ? propagateNan<F>(a, b) : a;
    fb = eb != 0 ? fb + L::leading : fb << 1;
    fb = shiftRightJam(fb, difference);
    e = ea;
    sig = (fa | L::leading) - fb;
  }
  return normalizeRoundPack<F>(s, e - 1, sig);
}

template <typename F>
constexpr typename F::Bits add(typename F::Bits a, typename F::Bits b) {
  using L = Layout<F>;
  if (L::sign(a) == L::sign(b)) return addMagnitudes<F>(a, b, L::sign(a));
  return subtractMagnitudes<F>(a, b, L::sign(a));
}

template <typename F>
constexpr typename F::Bits subtract(typename F::Bits a, typename F::Bits b) {
  using L = Layout<F>;
  if (L::sign(a) != L::sign(b)) return addMagnitudes<F>(a, b, L::sign(a));
  return subtractMagnitudes<F>(a, b, L::sign(a));
}

// The high half of a x b, with a 1 in its lowest place when the low half is not zero.
constexpr uint32_t multiplyHighJam(uint32_t a, uint32_t b) {
  const uint64_t product = static_cast<uint64_t>(a) * b;
  return static_cast<uint32_t>(product >> 32) | (static_cast<uint32_t>(product) != 0 ? 1 : 0);
}
constexpr uint64_t multiplyHighJam(uint64_t a, uint64_t b) {
  // Four 32 x 32-bit products, as the 386 multiplies.
  const uint64_t aLow = static_cast<uint32_t>(a), aHigh = a >> 32;
  const uint64_t bLow = static_cast<uint32_t>(b), bHigh = b >> 32;
  const uint64_t ll = aLow * bLow, lh = aLow * bHigh, hl = aHigh * bLow, hh = aHigh * bHigh;
  const uint64_t middle = (ll >> 32) + static_cast<uint32_t>(lh) + static_cast<uint32_t>(hl);
  const uint64_t low = static_cast<uint32_t>(ll) | (middle << 32);
  const uint64_t high = hh + (lh >> 32) + (hl >> 32) + (middle >> 32);
  return high | (low != 0 ? 1 : 0);
}

template <typename F>
constexpr typename F::Bits multiply(typename F::Bits a, typename F::Bits b) {
  using L = Layout<F>;
  using Bits = typename F::Bits;
  const bool s = L::sign(a) != L::sign(b);
  int ea = L::exponent(a), eb = L::exponent(b);
  Bits fa = L::fraction(a), fb = L::fraction(b);
  if (ea == L::maxExponent || eb == L::maxExponent) {
    if (L::isNan(a) || L::isNan(b)) return propagateNan<F>(a, b);
    const bool zeroA = ea == 0 && fa == 0, zeroB = eb == 0 && fb == 0;
    return zeroA || zeroB ? L::defaultNan : L::infinity(s);
  }
  if (ea == 0) {
    if (fa == 0) return L::zero(s);
    normalizeSubnormal<F>(ea, fa);
  }
  if (eb == 0) {
    if (fb == 0) return L::zero(s);
    normalizeSubnormal<F>(eb, fb);
  }
  int e = ea + eb - L::bias;
  fa = (fa | L::hidden) << L::roundBits;
  fb = (fb | L::hidden) << (L::roundBits + 1);
  Bits sig = multiplyHighJam(fa, fb);
  if (sig < L::leading) {
    --e;
    sig <<= 1;
  }
  return roundPack<F>(s, e, sig);
}

// floor(rest x 2^(fraction + 2) / divisor) for significands with divisor <= rest < 2 divisor,
// and whether it left a remainder: by the 386's 64 / 32-bit division where the divisor allows
// it (every single; a double whose significand ends in enough zeros, as 100 does), else one
// bit a step.
template <typename F>
constexpr typename F::Bits quotientBits(typename F::Bits rest, typename F::Bits divisor,
                                        bool& inexact) {
  using Bits = typename F::Bits;
  constexpr int shift = F::fractionBits + 2;
  if constexpr (sizeof(Bits) == 4) {
    const uint64_t n = static_cast<uint64_t>(rest) << shift;
    uint32_t r = 0;
    const uint32_t q =
        divideWide(static_cast<uint32_t>(n >> 32), static_cast<uint32_t>(n), divisor, r);
    inexact = r != 0;
    return q;
  } else {
    const int zeros = trailingZeros(divisor);
    if ((divisor >> zeros) >> 32 == 0) {
      // rest x 2^(shift - zeros) over the short divisor, 32 bits a step; the quotient has
      // shift + 1 bits, so the top 32 bits of the dividend lie below the divisor.
      const auto d = static_cast<uint32_t>(divisor >> zeros);
      const int up = shift - zeros;
      const uint64_t low = rest << up;
      uint32_t r = static_cast<uint32_t>(rest >> (64 - up));
      const uint32_t high = divideWide(r, static_cast<uint32_t>(low >> 32), d, r);
      const uint32_t lowQuotient = divideWide(r, static_cast<uint32_t>(low), d, r);
      inexact = r != 0;
      return (static_cast<uint64_t>(high) << 32) | lowQuotient;
    }
    Bits quotient = 0;
    for (int i = 0; i <= shift; ++i) {
      quotient <<= 1;
      if (rest >= divisor) {
        rest -= divisor;
        quotient |= 1;
      }
      rest <<= 1;
    }
    inexact = rest != 0;
    return quotient;
  }
}

template <typename F>
constexpr typename F::Bits divide(typename F::Bits a, typename F::Bits b) {
  using L = Layout<F>;
  using Bits = typename F::Bits;
  const bool s = L::sign(a) != L::sign(b);
  int ea = L::exponent(a), eb = L::exponent(b);
  Bits fa = L::fraction(a), fb = L::fraction(b);
  if (ea == L::maxExponent) {
    if (fa != 0 || L::isNan(b)) return propagateNan<F>(a, b);
    return eb == L::maxExponent ? L::defaultNan : L::infinity(s);
  }
  if (eb == L::maxExponent) return fb != 0 ? propagateNan<F>(a, b) : L::zero(s);
  if (eb == 0) {
    if (fb == 0) return ea == 0 && fa == 0 ? L::defaultNan : L::infinity(s);
    normalizeSubnormal<F>(eb, fb);
  }
  if (ea == 0) {
    if (fa == 0) return L::zero(s);
    normalizeSubnormal<F>(ea, fa);
  }
  int e = ea - eb + L::bias - 1;
  Bits rest = fa | L::hidden;
  const Bits divisor = fb | L::hidden;
  if (rest < divisor) {
    --e;
    rest <<= 1;
  }
  // The integer bit, the fraction and two more; what is left makes the sticky bit.
  bool inexact;
  const Bits quotient = quotientBits<F>(rest, divisor, inexact);
  const Bits sig = (quotient << (L::roundBits - 2)) | (inexact ? 1 : 0);
  return roundPack<F>(s, e, sig);
}

// -1, 0 or 1 as a is below, equal to or above b; `unordered` when either is a NaN.
template <typename F>
constexpr int compare(typename F::Bits a, typename F::Bits b, int unordered) {
  using L = Layout<F>;
  const auto magnitudeA = a & ~L::signBit, magnitudeB = b & ~L::signBit;
  if (magnitudeA > L::infinityBits || magnitudeB > L::infinityBits) return unordered;
  if (a == b || (magnitudeA | magnitudeB) == 0) return 0;  // +0 and -0 are equal
  const bool negative = L::sign(a);
  if (negative != L::sign(b)) return negative ? -1 : 1;
  return (magnitudeA < magnitudeB) != negative ? -1 : 1;
}

// A signed or unsigned integer's magnitude, correctly rounded.
template <typename F>
constexpr typename F::Bits fromInteger(bool negative, uint64_t magnitude) {
  using L = Layout<F>;
  using Bits = typename F::Bits;
  if (magnitude == 0) return 0;
  const int shift = std::countl_zero(magnitude);
  // Leading bit at 63 for a moment, then at width - 2 with the bits below kept sticky.
  const uint64_t top = magnitude << shift;
  const auto sig = static_cast<Bits>(shiftRightJam(top, 64 - L::width + 1));
  return roundPack<F>(negative, L::bias + 62 - shift, sig);
}

// Truncated toward zero to an integer of `bits` bits (32 or 64); out of range or NaN, the
// lowest one.
template <typename F>
constexpr int64_t toInteger(typename F::Bits a, int bits) {
  using L = Layout<F>;
  const int e = L::exponent(a) - L::bias;
  const int64_t lowest = bits == 64 ? INT64_MIN : INT32_MIN;
  if (e < 0) return 0;
  if (e >= bits - 1) return lowest;  // beyond the range, or the lowest itself
  const uint64_t sig = static_cast<uint64_t>(L::fraction(a) | L::hidden);
  const uint64_t magnitude =
      e >= F::fractionBits ? sig << (e - F::fractionBits) : sig >> (F::fractionBits - e);
  return L::sign(a) ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
}

constexpr uint64_t widen(uint32_t a) {
  using S = Layout<Single>;
  using D = Layout<Double>;
  const bool s = S::sign(a);
  int e = S::exponent(a);
  uint32_t f = S::fraction(a);
  constexpr int shift = Double::fractionBits - Single::fractionBits;
  if (e == S::maxExponent) {
    if (f != 0)
      return D::pack(s, D::maxExponent, (static_cast<uint64_t>(f) << shift) | D::quietBit);
    return D::infinity(s);
  }
  if (e == 0) {
    if (f == 0) return D::zero(s);
    normalizeSubnormal<Single>(e, f);
    f &= S::fractionMask;
  }
  return D::pack(s, e - S::bias + D::bias, static_cast<uint64_t>(f) << shift);
}

constexpr uint32_t narrow(uint64_t a) {
  using S = Layout<Single>;
  using D = Layout<Double>;
  const bool s = D::sign(a);
  const int e = D::exponent(a);
  const uint64_t f = D::fraction(a);
  constexpr int shift = Double::fractionBits - Single::fractionBits;
  if (e == D::maxExponent) {
    if (f != 0) return S::pack(s, S::maxExponent, static_cast<uint32_t>(f >> shift) | S::quietBit);
    return S::infinity(s);
  }
  // The fraction with the hidden bit at 30 and the rest sticky; a double subnormal is far below
  // the smallest single and only its stickiness matters.
  const auto sig = static_cast<uint32_t>(shiftRightJam(f, shift - S::roundBits));
  if (e == 0 && sig == 0) return S::zero(s);
  return roundPack<Single>(s, e - D::bias + S::bias - 1, sig | S::leading);
}

}  // namespace dos::soft
