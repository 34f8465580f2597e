// What answers on the CMOS ports (RAMSCOPE_CMOS), the simulated port bus, and the hosted
// interrupts-off stretch.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "console/ports.h"
#include "platform/hosted/sim_mca.h"
#include "platform/hosted/sim_rtc.h"

namespace hosted {

enum class CmosChoice { At128Mca, At128, At64, At64Mca, Mca, None, Hardware };

inline constexpr const char* acceptedCmosValues = "at128+mca, at128, at64, at64+mca, mca, none, hw";

// The choice named by a RAMSCOPE_CMOS value; unset (nullptr) or empty is at128+mca. Nothing
// for a value that names no choice.
std::optional<CmosChoice> parseCmosChoice(const char* value);
std::string_view cmosChoiceName(CmosChoice choice);

// The hosted interrupts-off stretch: every blockable signal is blocked, so no handler runs and
// the program cannot be ended while a register holds a test value. Stretches may nest; when the
// outermost ends, a pending SIGINT/SIGTERM/SIGHUP ends the program there.
// The signal mask is set only once a stretch writes a data port (the first write that can put a
// test value into a register): a stretch that only selects and reads a register changes nothing
// that needs guarding, and the live loop's hundreds of reads a pass then cost no system call.
void signalsOff();
void signalsOn();
bool insideSignalStretch();
// Blocks every signal, inside a stretch, before a write to the data port `port` (71h or 76h).
void holdSignalsBeforeWrite(uint16_t port);

// One access as the simulated bus saw it.
struct PortAccess {
  enum class Kind : uint8_t { In, Out, Off, On };
  Kind kind;
  uint16_t port = 0;
  uint8_t value = 0;
  bool interruptsOff = false;  // inside an interrupts-off stretch
  bool operator==(const PortAccess&) const = default;
};

// The simulated chips on their ports; unclaimed ports read FFh and ignore writes.
class SimulatedBus final : public console::PortBus {
 public:
  explicit SimulatedBus(CmosChoice choice, TimeSource time = hostLocalTime);

  uint8_t in(uint16_t port) override;
  void out(uint16_t port, uint8_t value) override;
  void interruptsOff() override;
  void interruptsOn() override;

  SimRtc* rtc() { return rtc_.get(); }
  SimMca* mca() { return mca_.get(); }
  bool interruptsAreOff() const { return off_ > 0; }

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
