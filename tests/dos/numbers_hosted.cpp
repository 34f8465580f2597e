// numbers_hosted FILE ROUNDS [DOSBOX]: the number checks (number_checks.h) on the host, one line
// each to FILE, ended by CR LF as on DOS. DOSBOX leaves out what DOSBox's emulated x87 cannot
// hold. Built twice: for the host, and for the host's own x87 in 32-bit mode as the DOS
// programs compute (numbers_x87).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/dos/number_checks.h"
#ifdef X87_AS_ON_DOS
#include "platform/dos/fpu.h"
#endif

int main(int argc, char** argv) {
#ifdef X87_AS_ON_DOS
  dos::setDoublePrecision();
#endif
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: numbers_hosted FILE ROUNDS [DOSBOX]\n");
    return 2;
  }
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) return 1;
  number_checks::run(
      [out](console::TextView line) {
        std::fwrite(line.data(), 1, line.size(), out);
        std::fputs("\r\n", out);
      },
      std::atoi(argv[2]), argc == 3 || std::strcmp(argv[3], "DOSBOX") != 0);
  return std::fclose(out) == 0 ? 0 : 1;
}
