// A simulated 82360SL-type (MCA) CMOS RAM: 128 plain registers behind index port 74h and data
// port 76h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace hosted {

class SimMca {
 public:
  SimMca() : ram_(setupImage()) {}

  // Port 74h (bit 7 of the index is ignored).
  void writeIndex(uint8_t value) { index_ = value & 0x7F; }
  // Port 76h.
  uint8_t readData() const { return ram_[index_]; }
  void writeData(uint8_t value) { ram_[index_] = value; }

  uint8_t peek(int reg) const { return ram_[static_cast<size_t>(reg & 0x7F)]; }
  // A fixed image: the adapter IDs and option bytes of eight slots, the rest zero.
  static std::array<uint8_t, 128> setupImage();

 private:
  size_t index_ = 0;
  std::array<uint8_t, 128> ram_;
};

}  // namespace hosted
