// Byte-wide I/O ports and the processor's interrupt flag, as the CMOS viewer reaches them.
#pragma once

#include <cstdint>

namespace console {

class PortBus {
 public:
  virtual uint8_t in(uint16_t port) = 0;
  virtual void out(uint16_t port, uint8_t value) = 0;
  virtual void interruptsOff() = 0;
  virtual void interruptsOn() = 0;

 protected:
  ~PortBus() = default;
};

}  // namespace console
