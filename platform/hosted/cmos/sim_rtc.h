// A simulated MC146818-type real-time clock with 64 or 128 CMOS registers, on the ports where an
// AT-compatible machine (or a virtual machine) has it and ramscope looks for it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "console/cmos_ports.h"
#include "platform/hosted/cmos/cmos_bus.h"

namespace hosted {

// A moment of local wall-clock time: seconds since 1970-01-01 00:00 local time, and the
// microseconds into that second.
struct LocalTime {
  int64_t seconds = 0;
  int32_t micros = 0;
};

// Where the simulated chips take the time from; tests pass a clock they step.
using TimeSource = std::function<LocalTime()>;

// The host's local time (CLOCK_REALTIME shifted by the local zone's offset).
LocalTime hostLocalTime();

// Civil date and time, used to build and read the clock's registers.
struct CivilTime {
  int64_t year = 1970;
  int month = 1, day = 1, hour = 0, minute = 0, second = 0;
};
CivilTime civilFromSeconds(int64_t seconds);
// Out-of-range fields roll over (day 30 of February is a day in March), as a clock kept as a
// count of seconds does it.
int64_t secondsFromCivil(const CivilTime& t);

class SimRtc final : public IndexedChip {
 public:
  // Register numbers with a meaning of their own.
  enum : uint8_t {
    Seconds = 0x00,
    SecondsAlarm = 0x01,
    Minutes = 0x02,
    MinutesAlarm = 0x03,
    Hours = 0x04,
    HoursAlarm = 0x05,
    DayOfWeek = 0x06,
    DayOfMonth = 0x07,
    Month = 0x08,
    Year = 0x09,
    StatusA = 0x0A,
    StatusB = 0x0B,
    StatusC = 0x0C,
    StatusD = 0x0D,
    Century = 0x32,
    Ps2Century = 0x37,
  };
  // Status register bits.
  static constexpr uint8_t aUip = 0x80;      // update in progress
  static constexpr uint8_t aDefault = 0x26;  // 32.768 kHz time base, 1024 Hz periodic rate
  static constexpr uint8_t bPie = 0x40, bAie = 0x20, bUie = 0x10;
  static constexpr uint8_t b24Hour = 0x02;
  static constexpr uint8_t cIrqf = 0x80, cPf = 0x40, cAf = 0x20, cUf = 0x10;
  static constexpr uint8_t dVrt = 0x80;
  // How long before each second's update the UIP bit is set.
  static constexpr int32_t uipMicros = 244;

  SimRtc(int length, TimeSource time);
  // A clock that is a CMOS image (64 registers, or the first 128 bytes of a larger one): its
  // registers are the image's bytes, its time stands still, A's update bit stays clear, and
  // what is written stays in memory.
  explicit SimRtc(std::span<const uint8_t> image);

  // Whether the registers are an image's, with the clock frozen.
  bool frozen() const { return frozen_; }

  int length() const { return length_; }

  // The index: bit 7, the NMI mask, is ignored; bit 6 too with 64 registers.
  void writeIndex(uint8_t value) override;
  // The selected register.
  uint8_t readData() override;
  void writeData(uint8_t value) override;

  // The register as a read would give it, without a read's side effects (C is not cleared).
  uint8_t peek(int reg) const;
  // How long until the registers next change by themselves: the update at the next second.
  int32_t microsUntilUpdate() const { return 1000000 - time_().micros; }
  // The set-up image kept in the registers that are plain RAM (0Eh-7Fh but the century).
  static std::array<uint8_t, 128> setupImage();
  // The registers that show the running clock: time, date, day of the week, century (and its
  // PS/2 alias).
  static bool isClockRegister(int reg);

 private:
  int64_t clockSeconds(const LocalTime& now) const { return now.seconds + offset_; }
  uint8_t timeRegister(int reg, const LocalTime& now) const;
  void setTimeRegister(int reg, uint8_t value);
  uint8_t statusC(const LocalTime& now) const;

  int length_;
  TimeSource time_;
  int index_ = 0;
  int64_t offset_ = 0;  // the clock's seconds less the host's
  std::array<uint8_t, 128> ram_{};
  LocalTime lastCRead_{};  // flags of C collect from here
  bool frozen_ = false;
};

}  // namespace hosted
