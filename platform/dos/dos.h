// Software interrupts into DOS and the BIOS, and the memory outside the program's segment.
// The program runs in real mode with CS = DS = ES = SS, so a pointer is an offset into that
// segment and DS:DX arguments need no segment.
#pragma once

#include <cstdint>

namespace dos {

// The registers of one interrupt call; the carry and zero flags as it returned them.
struct Registers {
  uint16_t ax = 0;
  uint16_t bx = 0;
  uint16_t cx = 0;
  uint16_t dx = 0;
  bool carry = false;
  bool zero = false;
};

#ifdef DOS_STAND_IN
// The instruction-count bench builds this platform as 32-bit Linux code: its stand-in answers
// the interrupts, holds the memory of the other segments (linear, segment x 16 + offset) and
// takes the full pointer of each DS:DX argument.
extern "C" void standInInterrupt(uint8_t n, Registers& r);
extern "C" uint8_t standInLinearMemory[];
extern "C" const void* standInPointer;
inline uint8_t* standInMemory(uint16_t segment, uint16_t offset) {
  return &standInLinearMemory[segment * 16u + offset];
}
#endif

// INT n. The BIOS and DOS may change the upper halves of the 32-bit registers, so all of them
// count as changed.
template <uint8_t n>
inline void interrupt(Registers& r) {
#ifdef DOS_STAND_IN
  standInInterrupt(n, r);
#else
  uint32_t a = r.ax, b = r.bx, c = r.cx, d = r.dx;
  bool carry, zero;
  asm volatile("int %[n]"
               : "+a"(a), "+b"(b), "+c"(c), "+d"(d), "=@ccc"(carry), "=@ccz"(zero)
               : [n] "i"(n)
               : "esi", "edi", "memory");
  r.ax = static_cast<uint16_t>(a);
  r.bx = static_cast<uint16_t>(b);
  r.cx = static_cast<uint16_t>(c);
  r.dx = static_cast<uint16_t>(d);
  r.carry = carry;
  r.zero = zero;
#endif
}

inline Registers dosCall(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  Registers r{ax, bx, cx, dx};
  interrupt<0x21>(r);
  return r;
}

// The offset of an object in the program's segment, for DS:DX arguments.
inline uint16_t offsetOf(const void* p) {
#ifdef DOS_STAND_IN
  standInPointer = p;
#endif
  return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p));
}

// A word of another segment (the text buffer, the BIOS data area), through FS.
inline uint16_t peekWord(uint16_t segment, uint16_t offset) {
#ifdef DOS_STAND_IN
  uint16_t value;
  __builtin_memcpy(&value, standInMemory(segment, offset), 2);
  return value;
#else
  uint16_t value;
  asm volatile("movw %[s], %%fs\n\tmovw %%fs:(%[o]), %[v]"
               : [v] "=r"(value)
               : [s] "r"(segment), [o] "r"(static_cast<uint32_t>(offset))
               : "memory");
  return value;
#endif
}

// A byte of another segment (the BIOS data area).
inline uint8_t peekByte(uint16_t segment, uint16_t offset) {
#ifdef DOS_STAND_IN
  return *standInMemory(segment, offset);
#else
  uint8_t value;
  asm volatile("movw %[s], %%fs\n\tmovb %%fs:(%[o]), %[v]"
               : [v] "=q"(value)
               : [s] "r"(segment), [o] "r"(static_cast<uint32_t>(offset))
               : "memory");
  return value;
#endif
}

// `count` words between the program's segment and another (the text buffer), each way by one
// string instruction.
inline void copyWordsTo(uint16_t segment, uint16_t offset, const void* words, uint16_t count) {
#ifdef DOS_STAND_IN
  void* to = standInMemory(segment, offset);
  uint32_t n = count;
  asm volatile("rep movsw" : "+D"(to), "+S"(words), "+c"(n) : : "memory");
#else
  uint32_t d = offset, n = count;
  asm volatile("pushw %%es\n\tmovw %[s], %%es\n\trep movsw\n\tpopw %%es"
               : "+D"(d), "+S"(words), "+c"(n)
               : [s] "r"(segment)
               : "memory");
#endif
}
inline void copyWordsFrom(uint16_t segment, uint16_t offset, void* words, uint16_t count) {
#ifdef DOS_STAND_IN
  const void* from = standInMemory(segment, offset);
  uint32_t n = count;
  asm volatile("rep movsw" : "+D"(words), "+S"(from), "+c"(n) : : "memory");
#else
  uint32_t s = offset, n = count;
  asm volatile("pushw %%ds\n\tmovw %[g], %%ds\n\trep movsw\n\tpopw %%ds"
               : "+D"(words), "+S"(s), "+c"(n)
               : [g] "r"(segment)
               : "memory");
#endif
}

// Writes bytes to a DOS handle (1 is standard output); for messages before the console runs.
inline void writeHandle(uint16_t handle, const char* bytes, uint16_t count) {
  dosCall(0x4000, handle, count, offsetOf(bytes));
}

// Ends the program with this exit code.
[[noreturn]] inline void exitProgram(uint8_t status) {
  dosCall(static_cast<uint16_t>(0x4C00 | status));
  __builtin_unreachable();
}

}  // namespace dos
