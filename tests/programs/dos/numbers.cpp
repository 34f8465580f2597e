// NUMBERS.COM FILE ROUNDS: the number checks (number_checks.h) on DOS, one line each to FILE,
// with the machine set up as for the programs (runProgram).
#include "platform/dos/program.h"
#include "tests/programs/dos/dos_tools.h"
#include "tests/programs/number_checks.h"

extern "C" const char programTag[] = "NUMBERS: $";

namespace {

// Lines gathered into blocks of a few kilobytes, so that DOS writes seldom.
class Lines {
 public:
  explicit Lines(dos_tools::OutputFile& file) : file_(file) {}
  ~Lines() { flush(); }
  void operator()(console::TextView line) {
    if (used_ + line.size() + 2 > sizeof buffer_) flush();
    for (char c : line)
      buffer_[used_++] = c;
    buffer_[used_++] = '\r';
    buffer_[used_++] = '\n';
  }
  void flush() {
    file_.write(buffer_, static_cast<uint16_t>(used_));
    used_ = 0;
  }

 private:
  dos_tools::OutputFile& file_;
  char buffer_[4096];
  size_t used_ = 0;
};

void checks(console::Console&) {
  std::string_view tail = dos_tools::commandTail();
  dos_tools::OutputFile file(dos_tools::nextWord(tail));
  int rounds = 0;
  for (char c : dos_tools::nextWord(tail))
    rounds = rounds * 10 + (c - '0');
  {
    Lines lines(file);
    number_checks::run(lines, rounds);
  }
}

}  // namespace

extern "C" [[noreturn]] void dosMain() {
  dos::runProgram(checks);
}
