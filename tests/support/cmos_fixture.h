// Shared pieces of the CMOS tests (probes, screens, the simulated chips, the stretch): a stopped
// clock, a simulated machine with its access record, a bus wrapper that changes what a chip
// does, and a snapshot of every register.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/hosted/cmos/cmos_choice.h"
#include "platform/hosted/cmos/sim_rtc.h"
#include "platform/hosted/cmos/simulated_bus.h"

namespace ramscope_test {

// A clock that stands still until the test moves it.
struct StoppedClock {
  hosted::LocalTime now;
  StoppedClock(int64_t year, int month, int day, int hour, int minute, int second,
               int32_t micros = 500000) {
    now.seconds = hosted::secondsFromCivil({year, month, day, hour, minute, second});
    now.micros = micros;
  }
  hosted::TimeSource source() {
    return [this] { return now; };
  }
};

// A simulated machine: the chips of `choice` on their ports, the clock they read (13:45:07.5 on
// Tuesday 22 December 2026 unless another is given), and the record of every port access.
struct Machine {
  explicit Machine(hosted::CmosChoice choice, StoppedClock at = {2026, 12, 22, 13, 45, 7})
      : clock(at), bus(choice, clock.source()) {
    bus.record = &record;
  }
  // The bus reads the clock of this object.
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  StoppedClock clock;
  std::vector<hosted::PortAccess> record;
  hosted::SimulatedBus bus;
};

// Passes everything to another bus, but for the (data port, register) pairs it is given: a
// read-only register ignores writes, a fixed register reads a constant.
class TweakBus final : public console::PortBus {
 public:
  explicit TweakBus(console::PortBus& inner) : inner_(inner) {}

  std::set<std::pair<uint16_t, int>> readOnly;
  std::map<std::pair<uint16_t, int>, uint8_t> fixed;
  std::function<void()> afterAccess;

  uint8_t in(uint16_t port) override {
    uint8_t v = inner_.in(port);
    auto it = fixed.find({port, index(port)});
    if (it != fixed.end()) v = it->second;
    if (afterAccess) afterAccess();
    return v;
  }
  void out(uint16_t port, uint8_t value) override {
    if (port == 0x70 || port == 0x74) index_[port] = value & 0x7F;
    if (!readOnly.count({port, index(port)})) inner_.out(port, value);
    if (afterAccess) afterAccess();
  }
  void interruptsOff() override { inner_.interruptsOff(); }
  void interruptsOn() override { inner_.interruptsOn(); }

 private:
  int index(uint16_t dataPort) const {
    auto it = index_.find(dataPort == 0x71 ? 0x70 : 0x74);
    return it == index_.end() ? -1 : it->second;
  }
  console::PortBus& inner_;
  std::map<uint16_t, int> index_;
};

// Every register of both simulated RAMs as a read would give it now (without side effects).
struct Snapshot {
  std::array<int, 128> rtc{};
  std::array<int, 128> mca{};
  bool operator==(const Snapshot&) const = default;
};
inline Snapshot snapshot(hosted::SimulatedBus& bus) {
  Snapshot s;
  s.rtc.fill(-1);
  s.mca.fill(-1);
  for (int r = 0; r < 128; ++r) {
    if (bus.rtc()) s.rtc[r] = bus.rtc()->peek(r & (bus.rtc()->length() - 1));
    if (bus.mca()) s.mca[r] = bus.mca()->peek(r);
  }
  return s;
}

// The simulated clock's time as its registers show it: BCD, 24 hours, the century at 32h.
inline hosted::CivilTime clockTime(const hosted::SimRtc& rtc) {
  using hosted::SimRtc;
  const auto field = [&rtc](int reg) {
    const int value = rtc.peek(reg);
    return value / 16 * 10 + value % 16;
  };
  return {field(SimRtc::Century) * 100 + field(SimRtc::Year),
          field(SimRtc::Month),
          field(SimRtc::DayOfMonth),
          field(SimRtc::Hours),
          field(SimRtc::Minutes),
          field(SimRtc::Seconds)};
}

}  // namespace ramscope_test
