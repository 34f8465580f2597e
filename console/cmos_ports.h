// The PC's two CMOS RAMs as the I/O ports show them: where each one's index and data ports are.
// The viewer probes these, and the hosted chips and the real-port access answer on them.
#pragma once

#include <cstdint>

namespace console {

struct CmosPorts {
  uint16_t index;
  uint16_t data;
};

// The RTC CMOS RAM of the AT-compatible clock.
inline constexpr CmosPorts rtcPorts{0x70, 0x71};
// The 82360SL-type (MCA) CMOS RAM.
inline constexpr CmosPorts mcaPorts{0x74, 0x76};
// Both, as the real-port access asks for them.
inline constexpr CmosPorts cmosPorts[] = {rtcPorts, mcaPorts};

}  // namespace console
