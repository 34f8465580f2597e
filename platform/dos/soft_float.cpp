// The floating-point helpers that the compiler calls under -msoft-float, on the routines of
// soft_float.h: a single travels as its 32 bits, a double as its 64.
#include "platform/dos/soft_float.h"

namespace {

using dos::soft::Double;
using dos::soft::Single;

uint32_t bits(float x) {
  return std::bit_cast<uint32_t>(x);
}
uint64_t bits(double x) {
  return std::bit_cast<uint64_t>(x);
}
float real(uint32_t x) {
  return std::bit_cast<float>(x);
}
double real(uint64_t x) {
  return std::bit_cast<double>(x);
}

// The magnitude of a signed integer, as unsigned.
uint64_t magnitude(int64_t n) {
  return n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
}

// What the comparison helpers give when either operand is a NaN: a value for which their test
// (a < b, a >= b, ...) is false.
constexpr int unorderedBelow = 1;
constexpr int unorderedAbove = -1;

}  // namespace

extern "C" {

// The four operations of each format, and the comparisons (each helper gives its own answer
// for unordered operands, so that its test of the result is false).
#define SOFT_OPERATION(name, Real, operation, Format)            \
  Real name(Real a, Real b) {                                    \
    return real(dos::soft::operation<Format>(bits(a), bits(b))); \
  }
#define SOFT_COMPARISON(name, Real, Format, whenUnordered)              \
  int name(Real a, Real b) {                                            \
    return dos::soft::compare<Format>(bits(a), bits(b), whenUnordered); \
  }
SOFT_OPERATION(__addsf3, float, add, Single)
SOFT_OPERATION(__subsf3, float, subtract, Single)
SOFT_OPERATION(__mulsf3, float, multiply, Single)
SOFT_OPERATION(__divsf3, float, divide, Single)
SOFT_OPERATION(__adddf3, double, add, Double)
SOFT_OPERATION(__subdf3, double, subtract, Double)
SOFT_OPERATION(__muldf3, double, multiply, Double)
SOFT_OPERATION(__divdf3, double, divide, Double)
SOFT_COMPARISON(__eqsf2, float, Single, unorderedBelow)
SOFT_COMPARISON(__nesf2, float, Single, unorderedBelow)
SOFT_COMPARISON(__ltsf2, float, Single, unorderedBelow)
SOFT_COMPARISON(__lesf2, float, Single, unorderedBelow)
SOFT_COMPARISON(__gtsf2, float, Single, unorderedAbove)
SOFT_COMPARISON(__gesf2, float, Single, unorderedAbove)
SOFT_COMPARISON(__eqdf2, double, Double, unorderedBelow)
SOFT_COMPARISON(__nedf2, double, Double, unorderedBelow)
SOFT_COMPARISON(__ltdf2, double, Double, unorderedBelow)
SOFT_COMPARISON(__ledf2, double, Double, unorderedBelow)
SOFT_COMPARISON(__gtdf2, double, Double, unorderedAbove)
SOFT_COMPARISON(__gedf2, double, Double, unorderedAbove)
#undef SOFT_OPERATION
#undef SOFT_COMPARISON

int __unordsf2(float a, float b) {
  return dos::soft::compare<Single>(bits(a), bits(b), 2) == 2;
}
int __unorddf2(double a, double b) {
  return dos::soft::compare<Double>(bits(a), bits(b), 2) == 2;
}

float __floatsisf(int32_t n) {
  return real(dos::soft::fromInteger<Single>(n < 0, magnitude(n)));
}
float __floatunsisf(uint32_t n) {
  return real(dos::soft::fromInteger<Single>(false, n));
}
float __floatdisf(int64_t n) {
  return real(dos::soft::fromInteger<Single>(n < 0, magnitude(n)));
}
double __floatsidf(int32_t n) {
  return real(dos::soft::fromInteger<Double>(n < 0, magnitude(n)));
}
double __floatunsidf(uint32_t n) {
  return real(dos::soft::fromInteger<Double>(false, n));
}
double __floatdidf(int64_t n) {
  return real(dos::soft::fromInteger<Double>(n < 0, magnitude(n)));
}
double __floatundidf(uint64_t n) {
  return real(dos::soft::fromInteger<Double>(false, n));
}
int32_t __fixsfsi(float x) {
  return static_cast<int32_t>(dos::soft::toInteger<Single>(bits(x), 32));
}
int64_t __fixsfdi(float x) {
  return dos::soft::toInteger<Single>(bits(x), 64);
}
int32_t __fixdfsi(double x) {
  return static_cast<int32_t>(dos::soft::toInteger<Double>(bits(x), 32));
}
// As the host converts to unsigned: through the 64-bit integer, then its low 32 bits.
uint32_t __fixunsdfsi(double x) {
  return static_cast<uint32_t>(dos::soft::toInteger<Double>(bits(x), 64));
}
int64_t __fixdfdi(double x) {
  return dos::soft::toInteger<Double>(bits(x), 64);
}
double __extendsfdf2(float x) {
  return real(dos::soft::widen(bits(x)));
}
float __truncdfsf2(double x) {
  return real(dos::soft::narrow(bits(x)));
}

}  // extern "C"
