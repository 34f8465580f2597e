#include "platform/hosted/cmos/sim_mca.h"

namespace hosted {

std::array<uint8_t, 128> SimMca::setupImage() {
  std::array<uint8_t, 128> ram{};
  // Eight slot records of eight bytes: adapter ID (FFFFh is an empty slot), four option bytes.
  for (size_t slot = 0; slot < 8; ++slot) {
    ram[slot * 8] = 0xFF;
    ram[slot * 8 + 1] = 0xFF;
  }
  // Slot 1: a network adapter, ID 6FC0h, enabled (option byte 1 bit 0).
  ram[8] = 0xC0;
  ram[9] = 0x6F;
  ram[10] = 0x01;
  ram[11] = 0x2C;
  // Slot 3: a SCSI adapter, ID 8EFEh, enabled.
  ram[24] = 0xFE;
  ram[25] = 0x8E;
  ram[26] = 0x05;
  ram[27] = 0x1E;
  return ram;
}

}  // namespace hosted
