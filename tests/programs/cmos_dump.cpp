// Prints the 128 registers of the RTC CMOS RAM behind ports 70h/71h and the clock they give, for
// the real-chip test (run as root inside a throw-away guest). Waits for the chip's update
// cycle to be over so that the clock registers belong to one second.
#include <cstdio>

#if defined(__linux__) && (defined(__x86_64__) || defined(__i386__))
#include <sys/io.h>

namespace {

unsigned readRegister(unsigned reg) {
  outb(static_cast<unsigned char>(reg), 0x70);
  return inb(0x71);
}

unsigned fromBcd(unsigned b) {
  return (b >> 4) * 10 + (b & 15);
}

}  // namespace

int main() {
  if (ioperm(0x70, 2, 1) != 0) {
    std::perror("cmos_dump: ioperm");
    return 1;
  }
  for (int tries = 0; tries < 100000 && (readRegister(0x0A) & 0x80); ++tries) {
  }
  unsigned regs[128];
  for (unsigned r = 0; r < 128; ++r)
    regs[r] = readRegister(r);
  for (unsigned row = 0; row < 8; ++row) {
    std::printf("cmos %02X:", row * 16);
    for (unsigned c = 0; c < 16; ++c)
      std::printf(" %02X", regs[row * 16 + c]);
    std::printf("\n");
  }
  std::printf("clock %02u%02u-%02u-%02u %02u:%02u:%02u\n", fromBcd(regs[0x32]), fromBcd(regs[9]),
              fromBcd(regs[8]), fromBcd(regs[7]), fromBcd(regs[4]), fromBcd(regs[2]),
              fromBcd(regs[0]));
  return 0;
}
#else
int main() {
  std::fputs("cmos_dump: needs Linux on x86\n", stderr);
  return 1;
}
#endif
