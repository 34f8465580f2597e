// One port access as the simulated bus saw it, for tests that check the order of accesses.
#pragma once

#include <cstdint>

namespace hosted {

struct PortAccess {
  enum class Kind : uint8_t { In, Out, Off, On };
  Kind kind;
  uint16_t port = 0;
  uint8_t value = 0;
  bool interruptsOff = false;  // inside an interrupts-off stretch
  bool operator==(const PortAccess&) const = default;
};

}  // namespace hosted
