#include "platform/hosted/cmos/sim_rtc.h"

#include <time.h>

#include <utility>

#include "console/calendar.h"

namespace hosted {

LocalTime hostLocalTime() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // The zone's offset changes only at a whole second, so the local-time conversion is made
  // once a second, not at every register read (a pass reads dozens of them).
  thread_local time_t offsetSecond = -1;
  thread_local long offset = 0;
  if (now.tv_sec != offsetSecond) {
    tm local{};
    localtime_r(&now.tv_sec, &local);
    offset = local.tm_gmtoff;
    offsetSecond = now.tv_sec;
  }
  return {static_cast<int64_t>(now.tv_sec) + offset, static_cast<int32_t>(now.tv_nsec / 1000)};
}

namespace {

using console::calendar::daysFromCivil;
using console::calendar::floorDivide;

uint8_t toBcd(int64_t v) {
  return static_cast<uint8_t>(((v / 10) % 10) << 4 | (v % 10));
}
// Read as the chip's counters would: two nibbles, without a test of the digits.
int fromBcd(uint8_t b) {
  return (b >> 4) * 10 + (b & 15);
}

}  // namespace

CivilTime civilFromSeconds(int64_t seconds) {
  const int64_t days = floorDivide(seconds, 86400);
  const int64_t rest = seconds - days * 86400;
  const console::calendar::Date date = console::calendar::civilFromDays(days);
  CivilTime t;
  t.year = date.year;
  t.month = date.month;
  t.day = date.day;
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest / 60 % 60);
  t.second = static_cast<int>(rest % 60);
  return t;
}

int64_t secondsFromCivil(const CivilTime& t) {
  const int64_t months = t.year * 12 + (t.month - 1);
  const int64_t year = floorDivide(months, 12);
  const int month = static_cast<int>(months - year * 12) + 1;
  const int64_t days = daysFromCivil(year, month, 1) + t.day - 1;
  return days * 86400 + int64_t{t.hour} * 3600 + int64_t{t.minute} * 60 + t.second;
}

std::array<uint8_t, 128> SimRtc::setupImage() {
  std::array<uint8_t, 128> ram{};
  ram[StatusA] = aDefault;
  ram[StatusB] = b24Hour;
  ram[0x0E] = 0x00;  // diagnostic status: POST found nothing wrong
  ram[0x0F] = 0x00;  // shutdown status: ordinary reset
  ram[0x10] = 0x40;  // floppy types: A 1.44 MB, B none
  ram[0x12] = 0xF0;  // hard disk types: C in 19h, D none
  ram[0x14] = 0x03;  // equipment: one floppy drive, coprocessor, VGA display
  ram[0x15] = 0x80;  // base memory 640 KB (0280h)
  ram[0x16] = 0x02;
  ram[0x17] = 0x00;  // extended memory 15360 KB (3C00h)
  ram[0x18] = 0x3C;
  ram[0x19] = 0x2F;  // drive C: type 47, user-defined
  ram[0x1B] = 0x00;  // type 47 geometry: 1024 cylinders, 16 heads, 63 sectors
  ram[0x1C] = 0x04;
  ram[0x1D] = 0x10;
  ram[0x1E] = 0xFF;
  ram[0x1F] = 0xFF;
  ram[0x20] = 0xC8;
  ram[0x21] = 0x00;
  ram[0x22] = 0x04;
  ram[0x23] = 0x3F;
  int sum = 0;
  for (int r = 0x10; r <= 0x2D; ++r)
    sum += ram[static_cast<size_t>(r)];
  ram[0x2E] = static_cast<uint8_t>(sum >> 8);  // checksum of 10h-2Dh
  ram[0x2F] = static_cast<uint8_t>(sum);
  ram[0x30] = 0x00;  // extended memory found by POST, as 17h-18h
  ram[0x31] = 0x3C;
  ram[0x33] = 0x80;  // information flags: 128 KB above 1 MB
  return ram;
}

SimRtc::SimRtc(int length, TimeSource time)
    : IndexedChip(console::rtcPorts.index, console::rtcPorts.data),
      length_(length == 64 ? 64 : 128),
      time_(std::move(time)),
      ram_(setupImage()) {
  lastCRead_ = time_();
}

SimRtc::SimRtc(std::span<const uint8_t> image)
    : IndexedChip(console::rtcPorts.index, console::rtcPorts.data),
      length_(image.size() == 64 ? 64 : 128),
      time_([] { return LocalTime{}; }),
      frozen_(true) {
  for (size_t r = 0; r < ram_.size() && r < image.size(); ++r)
    ram_[r] = image[r];
  ram_[StatusA] &= 0x7F;
}

void SimRtc::writeIndex(uint8_t value) {
  index_ = value & (length_ == 64 ? 0x3F : 0x7F);
}

uint8_t SimRtc::timeRegister(int reg, const LocalTime& now) const {
  const int64_t seconds = clockSeconds(now);
  const CivilTime t = civilFromSeconds(seconds);
  switch (reg) {
    case Seconds:
      return toBcd(t.second);
    case Minutes:
      return toBcd(t.minute);
    case Hours:
      return toBcd(t.hour);
    case DayOfWeek: {
      // 1 is Sunday; 1970-01-01 was a Thursday.
      const int64_t days = floorDivide(seconds, 86400);
      return static_cast<uint8_t>(((days + 4) % 7 + 7) % 7 + 1);
    }
    case DayOfMonth:
      return toBcd(t.day);
    case Month:
      return toBcd(t.month);
    case Year:
      return toBcd(t.year % 100);
    default:
      return toBcd(t.year / 100 % 100);  // the century
  }
}

void SimRtc::setTimeRegister(int reg, uint8_t value) {
  const LocalTime now = time_();
  CivilTime t = civilFromSeconds(clockSeconds(now));
  const int v = fromBcd(value);
  switch (reg) {
    case Seconds:
      t.second = v;
      break;
    case Minutes:
      t.minute = v;
      break;
    case Hours:
      t.hour = v;
      break;
    case DayOfMonth:
      t.day = v;
      break;
    case Month:
      t.month = v;
      break;
    case Year:
      t.year = t.year / 100 * 100 + v;
      break;
    case Century:
    case Ps2Century:
      t.year = int64_t{v} * 100 + t.year % 100;
      break;
    default:
      return;  // the day of the week follows the date
  }
  offset_ = secondsFromCivil(t) - now.seconds;
}

uint8_t SimRtc::statusC(const LocalTime& now) const {
  uint8_t flags = 0;
  const int64_t elapsed =
      (now.seconds - lastCRead_.seconds) * 1000000 + (now.micros - lastCRead_.micros);
  const int rate = ram_[StatusA] & 0x0F;
  if (rate != 0) {
    // 2^(rate-1) / 32768 s, but rates 1 and 2 repeat those of 8 and 9.
    const int shift = rate <= 2 ? rate + 6 : rate - 1;
    const int64_t periodMicros = (int64_t{1} << shift) * 1000000 / 32768;
    if (elapsed >= periodMicros) flags |= cPf;
  }
  if (now.seconds != lastCRead_.seconds) {
    flags |= cUf;
    const CivilTime t = civilFromSeconds(clockSeconds(now));
    auto matches = [](uint8_t alarm, int value) { return alarm >= 0xC0 || alarm == toBcd(value); };
    if (matches(ram_[SecondsAlarm], t.second) && matches(ram_[MinutesAlarm], t.minute) &&
        matches(ram_[HoursAlarm], t.hour)) {
      flags |= cAf;
    }
  }
  const uint8_t b = ram_[StatusB];
  if (((flags & cPf) && (b & bPie)) || ((flags & cAf) && (b & bAie)) ||
      ((flags & cUf) && (b & bUie))) {
    flags |= cIrqf;
  }
  return flags;
}

bool SimRtc::isClockRegister(int reg) {
  switch (reg) {
    case Seconds:
    case Minutes:
    case Hours:
    case DayOfWeek:
    case DayOfMonth:
    case Month:
    case Year:
    case Century:
    case Ps2Century:
      return true;
    default:
      return false;
  }
}

uint8_t SimRtc::peek(int reg) const {
  if (frozen_) return ram_[static_cast<size_t>(reg)];
  // Only the clock and status registers ask for the time: the RAM reads of a pass stay cheap.
  if (isClockRegister(reg)) return timeRegister(reg, time_());
  switch (reg) {
    case StatusA: {
      const bool updating = time_().micros >= 1000000 - uipMicros;
      return static_cast<uint8_t>((ram_[StatusA] & 0x7F) | (updating ? aUip : 0));
    }
    case StatusC:
      return statusC(time_());
    case StatusD:
      return dVrt;
    default:
      return ram_[static_cast<size_t>(reg)];
  }
}

uint8_t SimRtc::readData() {
  const uint8_t value = peek(index_);
  if (index_ == StatusC && !frozen_) lastCRead_ = time_();
  return value;
}

void SimRtc::writeData(uint8_t value) {
  if (frozen_) {
    // The image's time stands still; C and D are read-only, and A's update bit stays clear.
    if (index_ == StatusC || index_ == StatusD) return;
    ram_[static_cast<size_t>(index_)] = index_ == StatusA ? value & 0x7F : value;
    return;
  }
  if (isClockRegister(index_)) {
    setTimeRegister(index_, value);
    return;
  }
  switch (index_) {
    case StatusA:
      ram_[StatusA] = value & 0x7F;
      break;  // UIP is read-only
    case StatusC:
    case StatusD:
      break;  // read-only
    default:
      ram_[static_cast<size_t>(index_)] = value;
  }
}

}  // namespace hosted
