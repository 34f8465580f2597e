// The simulated chips on the ports they claim, as RAMSCOPE_CMOS chooses them; unclaimed ports
// read FFh and ignore writes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/hosted/cmos/cmos_bus.h"
#include "platform/hosted/cmos/cmos_choice.h"
#include "platform/hosted/cmos/port_access.h"
#include "platform/hosted/cmos/sim_mca.h"
#include "platform/hosted/cmos/sim_rtc.h"

namespace hosted {

class SimulatedBus final : public CmosBus {
 public:
  explicit SimulatedBus(CmosChoice choice, TimeSource time = hostLocalTime);
  // The RTC of a CMOS image (frozen, see SimRtc), with or without the 82360SL-type RAM.
  SimulatedBus(std::span<const uint8_t> image, bool mca);

  // Puts `chip` on the ports it claims (it must outlive the bus): its data port is guarded as
  // every other.
  void attach(IndexedChip& chip);

  uint8_t in(uint16_t port) override;
  void out(uint16_t port, uint8_t value) override;
  void interruptsOff() override;
  void interruptsOn() override;
  // The data ports of the chips on the bus.
  std::span<const uint16_t> dataPorts() const override { return dataPorts_; }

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
  std::vector<IndexedChip*> chips_;
  std::vector<uint16_t> dataPorts_;
  int off_ = 0;
};

}  // namespace hosted
