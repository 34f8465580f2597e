// RAMSIM.COM: the CMOS viewer on two simulated RAMs of 128 plain registers, the one behind
// ports 70h/71h holding a fixed date and time. DOSBox's own CMOS keeps no written value with
// bit 7 set, so there the real program ends at its no-RTC message; this one reaches the live
// grid and the switch between the RAMs, for the stack measurement.
#include "platform/dos/ports.h"
#include "platform/dos/program.h"
#include "ramscope/ramscope.h"

extern "C" const char programTag[] = "Ramscope: $";

namespace {

class PlainRams final : public console::PortBus {
 public:
  PlainRams() {
    // 1993/05/17 14:03:22 in BCD: seconds, minutes, hours, day, month, year, century.
    const uint8_t clock[][2] = {{0, 0x22}, {2, 0x03}, {4, 0x14},   {7, 0x17},
                                {8, 0x05}, {9, 0x93}, {0x32, 0x19}};
    for (const auto& [reg, value] : clock)
      registers_[0][reg] = value;
  }
  uint8_t in(uint16_t port) override {
    const int ram = ramOf(port);
    return ram < 0 ? 0xFF : registers_[ram][index_[ram]];
  }
  void out(uint16_t port, uint8_t value) override {
    const int ram = ramOf(port);
    if (ram < 0) return;
    if (port == 0x70 || port == 0x74) {
      index_[ram] = value & 0x7F;
    } else {
      registers_[ram][index_[ram]] = value;
    }
  }
  void interruptsOff() override {}
  void interruptsOn() override {}

 private:
  static int ramOf(uint16_t port) {
    return port == 0x70 || port == 0x71 ? 0 : port == 0x74 || port == 0x76 ? 1 : -1;
  }
  uint8_t registers_[2][128] = {};
  uint8_t index_[2] = {};
};

PlainRams rams;

void run(console::Console& con) {
  ramscope::ramscopeMain(con, rams);
}

}  // namespace

extern "C" [[noreturn]] void dosMain() {
  dos::runProgram(run);
}
