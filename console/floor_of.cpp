#include <bit>
#include <cstdint>

#include "console/format.h"

namespace console {

namespace {

// floorOf on the bits: clearing the fraction bits below the point rounds the magnitude down,
// which is the floor of a positive value; a negative one with any of them set goes one further.
// (A comparison or conversion of reals is a call on a machine without a coprocessor.)
template <typename Real, typename Bits, int fractionBits, int bias>
Real floorOfBits(Real x) {
  Bits bits = std::bit_cast<Bits>(x);
  const bool negative = (bits >> (sizeof(Bits) * 8 - 1)) != 0;
  const int exponent = static_cast<int>((bits >> fractionBits) & (2 * bias + 1)) - bias;
  if (exponent >= fractionBits) return x;  // whole already, or an infinity or a NaN
  if (exponent < 0) {
    // Below 1 in magnitude: zero keeps its sign, the rest is 0 or -1.
    if ((bits << 1) == 0) return x;
    return negative ? Real(-1) : Real(0);
  }
  const Bits below = (Bits{1} << (fractionBits - exponent)) - 1;
  if ((bits & below) == 0) return x;
  if (negative) bits += below;  // a carry into the exponent is the next power of two
  return std::bit_cast<Real>(bits & ~below);
}

}  // namespace

float floorOf(float x) {
  return floorOfBits<float, uint32_t, 23, 127>(x);
}

double floorOf(double x) {
  return floorOfBits<double, uint64_t, 52, 1023>(x);
}

}  // namespace console
