// The simulated MC146818-type clock and the 82360SL-type RAM, register by register, with a
// clock that the test steps.
#include <gtest/gtest.h>

#include "platform/hosted/cmos/sim_rtc.h"
#include "platform/hosted/cmos/simulated_bus.h"
#include "tests/support/cmos_fixture.h"

namespace {

using hosted::CmosChoice;
using hosted::SimRtc;
using hosted::SimulatedBus;
using ramscope_test::Machine;

uint8_t readPort(SimulatedBus& bus, uint16_t indexPort, uint8_t reg) {
  bus.out(indexPort, reg);
  return bus.in(static_cast<uint16_t>(indexPort + (indexPort == 0x70 ? 1 : 2)));
}
void writePort(SimulatedBus& bus, uint16_t indexPort, uint8_t reg, uint8_t value) {
  bus.out(indexPort, reg);
  bus.out(static_cast<uint16_t>(indexPort + (indexPort == 0x70 ? 1 : 2)), value);
}

TEST(SimRtc, ClockRegistersGiveTheLocalTimeInBcd) {
  Machine m(CmosChoice::At128, {2026, 12, 22, 23, 59, 58});
  struct {
    uint8_t reg, value;
  } expected[] = {{0, 0x58}, {2, 0x59}, {4, 0x23},    {6, 3 /* Tuesday */}, {7, 0x22},
                  {8, 0x12}, {9, 0x26}, {0x32, 0x20}, {0x0B, 0x02},         {0x0D, 0x80}};
  for (auto e : expected)
    EXPECT_EQ(readPort(m.bus, 0x70, e.reg), e.value) << int(e.reg);
  // Two seconds later the date rolls over into the new year.
  m.clock.now.seconds += 2 + 86400 * 9;
  EXPECT_EQ(readPort(m.bus, 0x70, 0), 0x00);
  EXPECT_EQ(readPort(m.bus, 0x70, 7), 0x01);
  EXPECT_EQ(readPort(m.bus, 0x70, 8), 0x01);
  EXPECT_EQ(readPort(m.bus, 0x70, 9), 0x27);
  EXPECT_EQ(readPort(m.bus, 0x70, 6), 6);  // Friday 1 January 2027
}

TEST(SimRtc, UpdateInProgressDuringTheLast244MicrosecondsOfASecond) {
  Machine m(CmosChoice::At128, {2026, 12, 22, 13, 45, 7, 0});
  for (int32_t micros : {0, 500000, 999755}) {
    m.clock.now.micros = micros;
    EXPECT_EQ(readPort(m.bus, 0x70, 0x0A), 0x26) << micros;
  }
  for (int32_t micros : {999756, 999999}) {
    m.clock.now.micros = micros;
    EXPECT_EQ(readPort(m.bus, 0x70, 0x0A), 0xA6) << micros;
  }
  // UIP cannot be written; the other bits of A can.
  writePort(m.bus, 0x70, 0x0A, 0xA3);
  m.clock.now.micros = 0;
  EXPECT_EQ(readPort(m.bus, 0x70, 0x0A), 0x23);
}

TEST(SimRtc, StatusCCollectsFlagsUntilReadAndCAndDIgnoreWrites) {
  Machine m(CmosChoice::At128);
  EXPECT_EQ(readPort(m.bus, 0x70, 0x0C), 0x00);
  m.clock.now.micros += 1000;  // past one period of the 1024 Hz rate
  EXPECT_EQ(readPort(m.bus, 0x70, 0x0C), 0x40);
  EXPECT_EQ(readPort(m.bus, 0x70, 0x0C), 0x00);  // cleared by the read
  m.clock.now.seconds += 1;                      // a second's update
  EXPECT_EQ(readPort(m.bus, 0x70, 0x0C), 0x50);
  // With the update interrupt enabled the IRQF bit joins; alarm "don't care" bytes match.
  writePort(m.bus, 0x70, 0x0B, 0x12);
  for (uint8_t r : {1, 3, 5})
    writePort(m.bus, 0x70, r, 0xC0);
  m.clock.now.seconds += 1;
  EXPECT_EQ(readPort(m.bus, 0x70, 0x0C), 0xF0);
  writePort(m.bus, 0x70, 0x0C, 0xFF);
  writePort(m.bus, 0x70, 0x0D, 0x00);
  EXPECT_EQ(readPort(m.bus, 0x70, 0x0C), 0x00);
  EXPECT_EQ(readPort(m.bus, 0x70, 0x0D), 0x80);
  EXPECT_EQ(readPort(m.bus, 0x70, 1), 0xC0);  // the alarm registers are RAM
}

TEST(SimRtc, IndexBitsThatTheChipIgnores) {
  Machine at128(CmosChoice::At128);
  writePort(at128.bus, 0x70, 0x40, 0x5A);
  EXPECT_EQ(readPort(at128.bus, 0x70, 0xC0), 0x5A);  // bit 7, the NMI mask, is ignored
  EXPECT_EQ(readPort(at128.bus, 0x70, 0x00 | 0x80), 0x07);
  Machine at64(CmosChoice::At64);
  writePort(at64.bus, 0x70, 0x14, 0xA5);
  EXPECT_EQ(readPort(at64.bus, 0x70, 0x54), 0xA5);  // 64 registers: bit 6 ignored, 40h-7Fh mirror
  EXPECT_EQ(readPort(at64.bus, 0x70, 0x72), 0x20);  // the century through its mirror
  writePort(at128.bus, 0x70, 0x54, 0x11);
  EXPECT_EQ(readPort(at128.bus, 0x70, 0x14), 0x03);  // 128 registers: 54h is its own register
}

TEST(SimRtc, TheCenturyIsPartOfTheRunningClock) {
  Machine m(CmosChoice::At128);
  writePort(m.bus, 0x70, 0x32, 0x19);
  EXPECT_EQ(ramscope_test::clockTime(*m.bus.rtc()).year, 1926);
  EXPECT_EQ(readPort(m.bus, 0x70, 0x09), 0x26);
  // Digits above 9 are counted as they stand (7Ah is century 80) and read back in BCD.
  writePort(m.bus, 0x70, 0x37, 0x7A);
  EXPECT_EQ(ramscope_test::clockTime(*m.bus.rtc()).year, 8026);
  EXPECT_EQ(readPort(m.bus, 0x70, 0x32), 0x80);
  EXPECT_EQ(readPort(m.bus, 0x70, 0x37), 0x80);
  writePort(m.bus, 0x70, 0x32, 0x20);
  EXPECT_EQ(ramscope_test::clockTime(*m.bus.rtc()).year, 2026);
  // The clock keeps running from the new setting.
  writePort(m.bus, 0x70, 0x00, 0x30);
  m.clock.now.seconds += 5;
  EXPECT_EQ(readPort(m.bus, 0x70, 0x00), 0x35);
  // A date that the new century does not have rolls over: 29 February 2000 to 1 March 1900.
  Machine other(CmosChoice::At128, {2000, 2, 29, 12, 0, 0});
  writePort(other.bus, 0x70, 0x32, 0x19);
  writePort(other.bus, 0x70, 0x32, 0x20);
  EXPECT_EQ(readPort(other.bus, 0x70, 0x08), 0x03);
  EXPECT_EQ(readPort(other.bus, 0x70, 0x07), 0x01);
}

TEST(SimRtc, SetupImageHoldsItsChecksumAndKeepsWrites) {
  const auto image = SimRtc::setupImage();
  int sum = 0;
  for (int r = 0x10; r <= 0x2D; ++r)
    sum += image[r];
  EXPECT_EQ(image[0x2E] << 8 | image[0x2F], sum);
  EXPECT_EQ(image[0x15] | image[0x16] << 8, 640);
  EXPECT_EQ(image[0x17] | image[0x18] << 8, image[0x30] | image[0x31] << 8);
  Machine m(CmosChoice::At128);
  for (int r = 0x0E; r < 128; ++r) {
    if (r == 0x32 || r == 0x37) continue;
    EXPECT_EQ(readPort(m.bus, 0x70, uint8_t(r)), image[r]) << r;
    writePort(m.bus, 0x70, uint8_t(r), uint8_t(r ^ 0x5A));
    EXPECT_EQ(readPort(m.bus, 0x70, uint8_t(r)), r ^ 0x5A) << r;
  }
}

TEST(SimBus, UnclaimedPortsReadFFAndThe82360SLRamIsPlain) {
  Machine none(CmosChoice::None);
  writePort(none.bus, 0x70, 0x20, 0x12);
  EXPECT_EQ(readPort(none.bus, 0x70, 0x20), 0xFF);
  EXPECT_EQ(readPort(none.bus, 0x74, 0x20), 0xFF);
  Machine mca(CmosChoice::Mca);
  EXPECT_EQ(readPort(mca.bus, 0x70, 0x00), 0xFF);
  for (int r = 0; r < 128; ++r) {
    writePort(mca.bus, 0x74, uint8_t(r), uint8_t(255 - r));
  }
  for (int r = 0; r < 128; ++r)
    EXPECT_EQ(readPort(mca.bus, 0x74, uint8_t(r | 0x80)), 255 - r) << r;
  EXPECT_EQ(mca.bus.in(0x75), 0xFF);
}

TEST(PortSelect, ParsesTheAcceptedValues) {
  EXPECT_EQ(hosted::parseCmosChoice(nullptr), CmosChoice::At128Mca);
  EXPECT_EQ(hosted::parseCmosChoice(""), CmosChoice::At128Mca);
  for (const char* v : {"at128+mca", "at128", "at64", "at64+mca", "mca", "none", "hw"}) {
    const auto c = hosted::parseCmosChoice(v);
    ASSERT_TRUE(c) << v;
    EXPECT_EQ(hosted::cmosChoiceName(*c), v);
  }
  for (const char* v : {"AT128", "at128 ", "at32", "hw2", "mca+at128"}) {
    EXPECT_FALSE(hosted::parseCmosChoice(v)) << v;
  }
}

}  // namespace

namespace {

// A CMOS image as the RTC: its bytes, its time frozen, A's update bit clear, writes kept in
// memory (the image itself is the caller's and never changes).
TEST(SimRtcImage, RegistersAreTheImagesAndStandStill) {
  std::array<uint8_t, 128> image{};
  for (size_t r = 0; r < image.size(); ++r)
    image[r] = static_cast<uint8_t>(r * 3 + 1);
  image[0x0A] = 0xA6;  // update in progress in the image
  image[0x0C] = 0xF0;
  const std::array<uint8_t, 128> kept = image;
  SimulatedBus bus(image, false);
  bus.blockSignals = false;
  EXPECT_EQ(bus.mca(), nullptr);
  for (int r = 0; r < 128; ++r) {
    const uint8_t want = r == 0x0A ? 0x26 : image[static_cast<size_t>(r)];
    EXPECT_EQ(readPort(bus, 0x70, static_cast<uint8_t>(r)), want) << r;
  }
  // Reading C again gives the same flags; C and D ignore writes; A's bit 7 cannot be set.
  EXPECT_EQ(readPort(bus, 0x70, 0x0C), 0xF0);
  writePort(bus, 0x70, 0x0C, 0x00);
  writePort(bus, 0x70, 0x0D, 0x00);
  writePort(bus, 0x70, 0x0A, 0xA3);
  EXPECT_EQ(readPort(bus, 0x70, 0x0C), 0xF0);
  EXPECT_EQ(readPort(bus, 0x70, 0x0D), image[0x0D]);
  EXPECT_EQ(readPort(bus, 0x70, 0x0A), 0x23);
  // A write to a clock or RAM register stays, in memory only.
  writePort(bus, 0x70, 0x00, 0x42);
  writePort(bus, 0x70, 0x40, 0x99);
  EXPECT_EQ(readPort(bus, 0x70, 0x00), 0x42);
  EXPECT_EQ(readPort(bus, 0x70, 0x40), 0x99);
  EXPECT_EQ(image, kept);
}

TEST(SimRtcImage, SixtyFourBytesAreASixtyFourRegisterRtc) {
  std::array<uint8_t, 64> image{};
  for (size_t r = 0; r < image.size(); ++r)
    image[r] = static_cast<uint8_t>(0xC0 - r);
  SimulatedBus bus(image, true);
  bus.blockSignals = false;
  ASSERT_NE(bus.rtc(), nullptr);
  EXPECT_EQ(bus.rtc()->length(), 64);
  EXPECT_NE(bus.mca(), nullptr);
  EXPECT_EQ(readPort(bus, 0x70, 0x20 + 64), image[0x20]);
  writePort(bus, 0x70, 0x30, 0x11);
  EXPECT_EQ(readPort(bus, 0x70, 0x30 + 64), 0x11);
}

}  // namespace
