// A simulated 82360SL-type (MCA) CMOS RAM: 128 plain registers behind an index port and a data
// port, on the ports where ramscope looks for that RAM.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "console/cmos_ports.h"
#include "platform/hosted/cmos/cmos_bus.h"

namespace hosted {

class SimMca final : public IndexedChip {
 public:
  SimMca() : IndexedChip(console::mcaPorts.index, console::mcaPorts.data), ram_(setupImage()) {}

  // Bit 7 of the index is ignored.
  void writeIndex(uint8_t value) override { index_ = value & 0x7F; }
  uint8_t readData() override { return ram_[index_]; }
  void writeData(uint8_t value) override { ram_[index_] = value; }

  uint8_t peek(int reg) const { return ram_[static_cast<size_t>(reg & 0x7F)]; }
  // A fixed image: the adapter IDs and option bytes of eight slots, the rest zero.
  static std::array<uint8_t, 128> setupImage();

 private:
  size_t index_ = 0;
  std::array<uint8_t, 128> ram_;
};

}  // namespace hosted
