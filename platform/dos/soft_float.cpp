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
float single(uint32_t x) {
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

float __addsf3(float a, float b) {
  return single(dos::soft::add<Single>(bits(a), bits(b)));
}
float __subsf3(float a, float b) {
  return single(dos::soft::subtract<Single>(bits(a), bits(b)));
}
float __mulsf3(float a, float b) {
  return single(dos::soft::multiply<Single>(bits(a), bits(b)));
}
float __divsf3(float a, float b) {
  return single(dos::soft::divide<Single>(bits(a), bits(b)));
}
double __adddf3(double a, double b) {
  return real(dos::soft::add<Double>(bits(a), bits(b)));
}
double __subdf3(double a, double b) {
  return real(dos::soft::subtract<Double>(bits(a), bits(b)));
}
double __muldf3(double a, double b) {
  return real(dos::soft::multiply<Double>(bits(a), bits(b)));
}
double __divdf3(double a, double b) {
  return real(dos::soft::divide<Double>(bits(a), bits(b)));
}

int __eqsf2(float a, float b) {
  return dos::soft::compare<Single>(bits(a), bits(b), unorderedBelow);
}
int __nesf2(float a, float b) {
  return dos::soft::compare<Single>(bits(a), bits(b), unorderedBelow);
}
int __ltsf2(float a, float b) {
  return dos::soft::compare<Single>(bits(a), bits(b), unorderedBelow);
}
int __lesf2(float a, float b) {
  return dos::soft::compare<Single>(bits(a), bits(b), unorderedBelow);
}
int __gtsf2(float a, float b) {
  return dos::soft::compare<Single>(bits(a), bits(b), unorderedAbove);
}
int __gesf2(float a, float b) {
  return dos::soft::compare<Single>(bits(a), bits(b), unorderedAbove);
}
int __eqdf2(double a, double b) {
  return dos::soft::compare<Double>(bits(a), bits(b), unorderedBelow);
}
int __nedf2(double a, double b) {
  return dos::soft::compare<Double>(bits(a), bits(b), unorderedBelow);
}
int __ltdf2(double a, double b) {
  return dos::soft::compare<Double>(bits(a), bits(b), unorderedBelow);
}
int __ledf2(double a, double b) {
  return dos::soft::compare<Double>(bits(a), bits(b), unorderedBelow);
}
int __gtdf2(double a, double b) {
  return dos::soft::compare<Double>(bits(a), bits(b), unorderedAbove);
}
int __gedf2(double a, double b) {
  return dos::soft::compare<Double>(bits(a), bits(b), unorderedAbove);
}
int __unordsf2(float a, float b) {
  return dos::soft::compare<Single>(bits(a), bits(b), 2) == 2;
}
int __unorddf2(double a, double b) {
  return dos::soft::compare<Double>(bits(a), bits(b), 2) == 2;
}

float __floatsisf(int32_t n) {
  return single(dos::soft::fromInteger<Single>(n < 0, magnitude(n)));
}
float __floatunsisf(uint32_t n) {
  return single(dos::soft::fromInteger<Single>(false, n));
}
float __floatdisf(int64_t n) {
  return single(dos::soft::fromInteger<Single>(n < 0, magnitude(n)));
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
  return single(dos::soft::narrow(bits(x)));
}

}  // extern "C"
