// RUNWITH.COM FILE PARAGRAPHS PROGRAM: runs PROGRAM (a path, no arguments) with at most
// PARAGRAPHS (four hex digits; 0000: all there is) of free memory for it, counts the bells it
// sounds through the BIOS teletype (INT 10h AH=0Eh, AL=07h) and writes "exit N bells M" to
// FILE, or "exec error E" when DOS does not start it.
#include "tests/programs/dos/dos_tools.h"

extern "C" const char programTag[] = "RUNWITH: $";

// Written by the hook below, which runs with the segments of the program it serves: it finds
// them through CS, which is this program's segment.
extern "C" {
volatile uint16_t bellCount = 0;
uint16_t oldInt10[2] = {0, 0};  // offset, segment
void bellHook();
// What EXEC gave back: AX, and all ones when it failed.
uint16_t execResult = 0, execFailed = 0;
}
asm(R"(
  .pushsection .text.bellHook, "ax"
  .code16
bellHook:
  cmpw $0x0E07, %ax
  jne 1f
  incw %cs:bellCount
1:
  ljmp *%cs:oldInt10
  .code16gcc
  .popsection
)");

namespace {

constexpr uint16_t vectorOffset = 0x10 * 4;

void setVector(uint16_t offset, uint16_t segment) {
  asm volatile("cli" ::: "memory");
  dos_tools::pokeWord(0, vectorOffset, offset);
  dos_tools::pokeWord(0, vectorOffset + 2, segment);
  asm volatile("sti" ::: "memory");
}

uint16_t ourSegment() {
  uint16_t segment;
  asm volatile("movw %%cs, %0" : "=r"(segment));
  return segment;
}

// A block of memory from DOS: its segment, or 0.
uint16_t allocate(uint16_t paragraphs) {
  const dos::Registers r = dos::dosCall(0x4800, paragraphs);
  return r.carry ? 0 : r.ax;
}
// The largest block DOS could give.
uint16_t largestFree() {
  return dos::dosCall(0x4800, 0xFFFF).bx;
}
void release(uint16_t segment) {
  // AH=49h takes the block in ES.
  asm volatile("pushw %%es\n\tmovw %w0, %%es\n\tmovb $0x49, %%ah\n\tint $0x21\n\tpopw %%es"
               : "+a"(segment)
               :
               : "cc", "memory");
}

struct ExecBlock {
  uint16_t environment = 0;  // a copy of ours
  uint16_t tail[2];
  uint16_t fcb1[2];
  uint16_t fcb2[2];
} __attribute__((packed));

// EXEC (AX=4B00h). DOS may change every register but CS, IP, SS and SP: all are kept here.
void exec(const char* path, ExecBlock& block) {
  asm volatile(
      "pushal\n\tpushw %%ds\n\tpushw %%es\n\t"
      "movw $0x4B00, %%ax\n\tint $0x21\n\t"
      "movw %%ax, %%cs:execResult\n\tsbbw %%ax, %%ax\n\tmovw %%ax, %%cs:execFailed\n\t"
      "popw %%es\n\tpopw %%ds\n\tpopal"
      :
      : "d"(dos::offsetOf(path)), "b"(dos::offsetOf(&block))
      : "cc", "memory");
}

void writeNumber(dos_tools::OutputFile& out, uint16_t n) {
  char digits[6];
  int at = sizeof digits;
  do {
    digits[--at] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  out.write(digits + at, static_cast<uint16_t>(sizeof digits - at));
}

}  // namespace

extern "C" [[noreturn]] void dosMain() {
  std::string_view tail = dos_tools::commandTail();
  const std::string_view file = dos_tools::nextWord(tail);
  const int32_t paragraphs = dos_tools::hexWord(dos_tools::nextWord(tail));
  const std::string_view program = dos_tools::nextWord(tail);
  if (file.empty() || paragraphs < 0 || program.empty() || program.size() > 100) {
    dos_tools::fail("RUNWITH: FILE PARAGRAPHS PROGRAM");
  }
  char path[128];
  for (size_t i = 0; i < program.size(); ++i)
    path[i] = program[i];
  path[program.size()] = '\0';
  static const char emptyTail[2] = {0, '\r'};

  // This program keeps its 64 KB; the rest goes back to DOS.
  if (dos::dosCall(0x4A00, 0x1000).carry) dos_tools::fail("RUNWITH: cannot shrink");
  // A hole of the size asked for right behind this program, everything above it taken, so that
  // DOS starts the program in the hole with memory (ours) above it.
  uint16_t above = 0;
  if (paragraphs != 0) {
    const uint16_t hole = allocate(static_cast<uint16_t>(paragraphs));
    if (hole == 0) dos_tools::fail("RUNWITH: not that much memory");
    above = allocate(largestFree());
    release(hole);
  }

  const uint16_t segment = ourSegment();
  oldInt10[0] = dos::peekWord(0, vectorOffset);
  oldInt10[1] = dos::peekWord(0, vectorOffset + 2);
  setVector(static_cast<uint16_t>(reinterpret_cast<uintptr_t>(&bellHook)), segment);
  ExecBlock block;
  block.tail[0] = dos::offsetOf(emptyTail);
  block.tail[1] = segment;
  block.fcb1[0] = 0x5C;
  block.fcb1[1] = segment;
  block.fcb2[0] = 0x6C;
  block.fcb2[1] = segment;
  exec(path, block);
  setVector(oldInt10[0], oldInt10[1]);
  if (above != 0) release(above);

  dos_tools::OutputFile out(file);
  if (execFailed != 0) {
    out.write("exec error ");
    writeNumber(out, execResult);
  } else {
    out.write("exit ");
    writeNumber(out, dos::dosCall(0x4D00).ax & 0xFF);
    out.write(" bells ");
    writeNumber(out, bellCount);
  }
  out.write("\r\n");
  dos::exitProgram(0);
}
