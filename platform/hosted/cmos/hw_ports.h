// This machine's real CMOS ports (Linux on x86, as root): the ports of the RAMs ramscope probes.
#pragma once

#include <string>

#include "platform/hosted/cmos/cmos_bus.h"

namespace hosted {

class HardwareBus final : public CmosBus {
 public:
  // Asks the kernel for each RAM's ports, from its index port to its data port; false with a
  // message when they cannot be had.
  static bool acquire(std::string& message);

  uint8_t in(uint16_t port) override;
  void out(uint16_t port, uint8_t value) override;
  // Blocks signals: user space cannot clear the processor's interrupt flag (see the README).
  void interruptsOff() override;
  void interruptsOn() override;
  // The RAMs' data ports.
  std::span<const uint16_t> dataPorts() const override;
};

}  // namespace hosted
