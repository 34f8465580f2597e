// What the compiler expects from a C library and from libgcc, for this target: the memory and
// string functions it calls for copies and comparisons, and the 64-bit division helpers of the
// 386 (the multilib libgcc is 32-bit-mode code and cannot be linked into a 16-bit program).
#include <cstddef>
#include <cstdint>

#include "platform/dos/divide64.h"

extern "C" {

// Every pointer is an offset into the program's one segment, so the 16-bit string
// instructions (SI, DI, CX) reach all of it; ES = DS throughout.
void* memcpy(void* destination, const void* source, size_t count) {
  void* d = destination;
  asm volatile("rep movsb" : "+D"(d), "+S"(source), "+c"(count) : : "memory");
  return destination;
}

void* memmove(void* destination, const void* source, size_t count) {
  auto* d = static_cast<unsigned char*>(destination);
  const auto* s = static_cast<const unsigned char*>(source);
  if (d <= s || d >= s + count) return memcpy(destination, source, count);
  // Overlapping with the destination above: copy backwards from the last byte.
  d += count - 1;
  s += count - 1;
  asm volatile("std\n\trep movsb\n\tcld" : "+D"(d), "+S"(s), "+c"(count) : : "memory");
  return destination;
}

void* memset(void* destination, int value, size_t count) {
  void* d = destination;
  asm volatile("rep stosb" : "+D"(d), "+c"(count) : "a"(value) : "memory");
  return destination;
}

int memcmp(const void* a, const void* b, size_t count) {
  const auto* p = static_cast<const unsigned char*>(a);
  const auto* q = static_cast<const unsigned char*>(b);
  size_t i = 0;
  // Four bytes a step while they are equal (the usual case: a kept template found again), by
  // one string instruction; the bytes behind them, and the four that differed, one by one.
  if (const size_t words = count / 4; words != 0) {
    const unsigned char* from = p;
    const unsigned char* to = q;
    size_t left = words;
    bool equal;
    asm volatile("repe cmpsl" : "+S"(from), "+D"(to), "+c"(left), "=@ccz"(equal) : : "memory");
    i = (words - left - (equal ? 0 : 1)) * 4;
  }
  for (; i < count; ++i) {
    if (p[i] != q[i]) return p[i] < q[i] ? -1 : 1;
  }
  return 0;
}

size_t strlen(const char* text) {
  size_t n = 0;
  while (text[n] != '\0')
    ++n;
  return n;
}

uint64_t __udivmoddi4(uint64_t n, uint64_t d, uint64_t* remainder) {
  uint64_t r = 0;
  const uint64_t q = dos::divideUnsigned(n, d, r);
  if (remainder != nullptr) *remainder = r;
  return q;
}

uint64_t __udivdi3(uint64_t n, uint64_t d) {
  uint64_t r = 0;
  return dos::divideUnsigned(n, d, r);
}

uint64_t __umoddi3(uint64_t n, uint64_t d) {
  uint64_t r = 0;
  dos::divideUnsigned(n, d, r);
  return r;
}

int64_t __divmoddi4(int64_t n, int64_t d, int64_t* remainder) {
  int64_t r = 0;
  const int64_t q = dos::divideSigned(n, d, r);
  if (remainder != nullptr) *remainder = r;
  return q;
}

int64_t __divdi3(int64_t n, int64_t d) {
  int64_t r = 0;
  return dos::divideSigned(n, d, r);
}

int64_t __moddi3(int64_t n, int64_t d) {
  int64_t r = 0;
  dos::divideSigned(n, d, r);
  return r;
}

// A pure virtual function called through a half-built object: nothing sensible can follow.
void __cxa_pure_virtual() {
  asm volatile("movw $0x4c01, %%ax\n\tint $0x21" : : : "eax");
  __builtin_unreachable();
}

}  // extern "C"
