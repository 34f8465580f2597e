// The CMOS ports as the hosted platform has them: a bus that, besides in and out, says which of
// its ports are data ports (a write there can put a test value into a register), and a chip
// that claims an index port and a data port on the simulated bus.
#pragma once

#include <cstdint>
#include <span>

#include "console/ports.h"

namespace hosted {

class CmosBus : public console::PortBus {
 public:
  // The ports whose writes reach a register.
  virtual std::span<const uint16_t> dataPorts() const = 0;
  bool isDataPort(uint16_t port) const {
    for (uint16_t p : dataPorts()) {
      if (p == port) return true;
    }
    return false;
  }
};

// A simulated chip behind an index port (which register) and a data port (its value).
class IndexedChip {
 public:
  IndexedChip(uint16_t indexPort, uint16_t dataPort) : indexPort_(indexPort), dataPort_(dataPort) {}
  virtual ~IndexedChip() = default;

  uint16_t indexPort() const { return indexPort_; }
  uint16_t dataPort() const { return dataPort_; }

  virtual void writeIndex(uint8_t value) = 0;
  virtual uint8_t readData() = 0;
  virtual void writeData(uint8_t value) = 0;

 private:
  uint16_t indexPort_;
  uint16_t dataPort_;
};

}  // namespace hosted
