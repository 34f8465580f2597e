// The I/O ports and the processor's interrupt flag, for real.
#pragma once

#include "console/ports.h"

namespace dos {

class IoPorts final : public console::PortBus {
 public:
  uint8_t in(uint16_t port) override {
    uint8_t value;
    asm volatile("inb %[p], %[v]" : [v] "=a"(value) : [p] "Nd"(port));
    return value;
  }
  void out(uint16_t port, uint8_t value) override {
    asm volatile("outb %[v], %[p]" : : [v] "a"(value), [p] "Nd"(port));
  }
  void interruptsOff() override { asm volatile("cli" : : : "memory"); }
  void interruptsOn() override { asm volatile("sti" : : : "memory"); }
};

}  // namespace dos
