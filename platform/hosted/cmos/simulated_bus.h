// The simulated chips on their ports, as RAMSCOPE_CMOS chooses them; unclaimed ports read FFh
// and ignore writes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "console/ports.h"
#include "platform/hosted/cmos/cmos_choice.h"
#include "platform/hosted/cmos/port_access.h"
#include "platform/hosted/cmos/sim_mca.h"
#include "platform/hosted/cmos/sim_rtc.h"

namespace hosted {

class SimulatedBus final : public console::PortBus {
 public:
  explicit SimulatedBus(CmosChoice choice, TimeSource time = hostLocalTime);

  uint8_t in(uint16_t port) override;
  void out(uint16_t port, uint8_t value) override;
  void interruptsOff() override;
  void interruptsOn() override;

  SimRtc* rtc() { return rtc_.get(); }
  SimMca* mca() { return mca_.get(); }

  // When set, every access is appended here.
  std::vector<PortAccess>* record = nullptr;
  // Whether the stretch blocks the process's signals (the program's own run always does).
  bool blockSignals = true;

 private:
  void note(PortAccess::Kind kind, uint16_t port, uint8_t value);

  std::unique_ptr<SimRtc> rtc_;
  std::unique_ptr<SimMca> mca_;
  int off_ = 0;
};

}  // namespace hosted
