// The BIOS and DOS for DRIFTLOG.COM's core and platform objects built as 32-bit Linux code
// (bench/dos_instructions.sh): an 80 x 25 colour text mode whose buffer is plain memory, keys
// from the command line, the log read into memory at the start, and the program's end.
// dos_stand_in LOG KEY...: runs the viewer on LOG with the BIOS key words KEY (hex, as
// KEYS.COM takes them).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/dos/dos.h"

// No constructors for runProgram to run (the C library has run them): the table ends where it
// starts.
asm(".globl initArrayStart, initArrayEnd\n\t.set initArrayStart, standInNoConstructors\n\t"
    ".set initArrayEnd, standInNoConstructors");

extern "C" {
char standInNoConstructors[4];
char bssEnd[2];
char stackTop[2];
[[noreturn]] void dosMain();
const void* standInPointer = nullptr;
uint8_t standInLinearMemory[0x110000];
}

namespace {

std::vector<unsigned char> log;
size_t position = 0;
bool open = false;
std::vector<uint16_t> keys;
size_t nextKey = 0;
uint16_t cursor = 0;

bool isLogName(const char* name) {
  const char* wanted = "DRIFTFIX.LOG";
  for (size_t i = 0;; ++i) {
    const char c = name[i] >= 'a' && name[i] <= 'z' ? static_cast<char>(name[i] - 32) : name[i];
    if (c != wanted[i]) return false;
    if (c == '\0') return true;
  }
}

void dosFunction(dos::Registers& r) {
  r.carry = false;
  switch (r.ax >> 8) {
    case 0x02:  // a character: the bell
    case 0x40:  // write to a handle
      break;
    case 0x2C:  // the time: 12:00:00.00
      r.cx = 12 << 8;
      r.dx = 0;
      break;
    case 0x3D:  // open
      if (isLogName(static_cast<const char*>(standInPointer))) {
        open = true;
        position = 0;
        r.ax = 5;
      } else {
        r.carry = true;
        r.ax = 2;
      }
      break;
    case 0x3E:
      open = false;
      break;
    case 0x3F: {  // read
      const size_t count = r.cx;
      const size_t n = position >= log.size() ? 0 : std::min(count, log.size() - position);
      std::memcpy(const_cast<void*>(standInPointer), log.data() + position, n);
      position += n;
      r.ax = static_cast<uint16_t>(n);
      break;
    }
    case 0x42: {  // seek: from the start (AL 0) or the end (AL 2)
      const size_t offset = (static_cast<size_t>(r.cx) << 16) | r.dx;
      position = (r.ax & 0xFF) == 2 ? log.size() + offset : offset;
      r.ax = static_cast<uint16_t>(position);
      r.dx = static_cast<uint16_t>(position >> 16);
      break;
    }
    case 0x4C:
      std::exit(r.ax & 0xFF);
    default:
      r.carry = true;
      r.ax = 1;
  }
}

}  // namespace

extern "C" void standInInterrupt(uint8_t n, dos::Registers& r) {
  const int function = r.ax >> 8;
  if (n == 0x10) {
    if (function == 0x0F) r.ax = (80 << 8) | 3;  // 80 columns, mode 3
    if (function == 0x02) cursor = r.dx;
    if (function == 0x03) r.dx = cursor;
  } else if (n == 0x16) {
    r.zero = nextKey == keys.size();
    if (function == 0x10 && !r.zero) r.ax = keys[nextKey++];
  } else if (n == 0x21) {
    dosFunction(r);
  }
}

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: dos_stand_in LOG KEY...\n");
    return 2;
  }
  std::FILE* file = std::fopen(argv[1], "rb");
  if (file == nullptr) return 1;
  int c;
  while ((c = std::fgetc(file)) != EOF)
    log.push_back(static_cast<unsigned char>(c));
  std::fclose(file);
  for (int i = 2; i < argc; ++i)
    keys.push_back(static_cast<uint16_t>(std::strtoul(argv[i], nullptr, 16)));
  standInLinearMemory[0x449] = 3;  // the BIOS data area: mode 3, 80 columns, 25 rows, page 0 at 0
  standInLinearMemory[0x44A] = 80;
  standInLinearMemory[0x484] = 24;
  dosMain();
}
