// This machine's real CMOS ports (Linux on x86, as root).
#pragma once

#include <string>

#include "console/ports.h"

namespace hosted {

class HardwareBus final : public console::PortBus {
 public:
  // Asks the kernel for ports 70h-71h and 74h-76h; false with a message when it cannot be had.
  static bool acquire(std::string& message);

  uint8_t in(uint16_t port) override;
  void out(uint16_t port, uint8_t value) override;
  // Blocks signals: user space cannot clear the processor's interrupt flag (see the README).
  void interruptsOff() override;
  void interruptsOn() override;
};

}  // namespace hosted
