// numbers_hosted FILE ROUNDS: the number checks (number_checks.h) on the host, one line
// each to FILE, ended by CR LF as on DOS. Built twice: for the host, and in 32-bit mode with
// the floating point in software as the DOS programs compute (numbers_soft).
#include <cstdio>
#include <cstdlib>

#include "tests/programs/number_checks.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: numbers_hosted FILE ROUNDS\n");
    return 2;
  }
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) return 1;
  number_checks::run(
      [out](console::TextView line) {
        std::fwrite(line.data(), 1, line.size(), out);
        std::fputs("\r\n", out);
      },
      std::atoi(argv[2]));
  return std::fclose(out) == 0 ? 0 : 1;
}
