// The presence and length probes and their result lines, on simulated machines.
#include <gtest/gtest.h>

#include <vector>

#include "console/format.h"
#include "console/runtime.h"
#include "console/screen.h"
#include "console/text.h"
#include "ramscope/cmos.h"
#include "tests/support/test_platform.h"
#include "tests/support/cmos_fixture.h"

namespace {

using hosted::CmosChoice;
using hosted::PortAccess;
using hosted::SimulatedBus;
using ramscope::CmosRam;
using ramscope_test::StoppedClock;
using ramscope_test::TweakBus;
using testing_support::TestPlatform;

constexpr const char* rtc64Line = "Ramscope: CMOS RTC RAM length is  64 (40h) bytes.";
constexpr const char* rtc128Line = "Ramscope: CMOS RTC RAM length is 128 (80h) bytes.";
constexpr const char* noRtcLine = "Ramscope: ** No CMOS RTC RAM is available in this machine. **";
constexpr const char* mcaLine =
    "Ramscope: 82360SL(MCA)-type CMOS RAM length is   128 (0080h) bytes.";
constexpr const char* noMcaLine =
    "Ramscope: ** No 82360SL(MCA)-type CMOS RAM is available in this machine. **";

struct Probed {
  CmosRam rtc = ramscope::rtcRam;
  CmosRam mca = ramscope::mcaRam;
};

Probed runProbes(TestPlatform& p, console::PortBus& bus) {
  Probed out;
  p.run([&](console::Console& con) {
    ramscope::probeAndReport(con, bus, out.rtc, out.mca);
    console::endProgram(con);
  });
  return out;
}

// The attribute of every non-blank cell of a row, or -1 when they differ.
int rowAttribute(const TestPlatform& p, int r) {
  int attribute = 0;
  for (int c = 1; c <= 80; ++c) {
    const console::Cell cell = p.cell(r, c);
    if (cell.code == ' ') continue;
    if (attribute == 0) attribute = cell.attribute;
    if (cell.attribute != attribute) return -1;
  }
  return attribute;
}

struct MachineCase {
  CmosChoice choice;
  const char* rtcLine;
  const char* mcaLine;
  int attribute;
  int bells;
};

TEST(Probe, ReportsEachMachineKindWithItsLinesAndColours) {
  const MachineCase cases[] = {
      {CmosChoice::At128Mca, rtc128Line, mcaLine, 7, 0},
      {CmosChoice::At128, rtc128Line, noMcaLine, 7, 0},
      {CmosChoice::At64, rtc64Line, noMcaLine, 7, 0},
      {CmosChoice::At64Mca, rtc64Line, mcaLine, 7, 0},
      {CmosChoice::Mca, noRtcLine, mcaLine, 15, 1},
      {CmosChoice::None, noRtcLine, noMcaLine, 15, 1},
  };
  for (const MachineCase& m : cases) {
    SCOPED_TRACE(std::string(hosted::cmosChoiceName(m.choice)));
    for (int seconds : {0, 17, 59}) {
      StoppedClock clock(2026, 12, 22, 13, 45, 7);
      SimulatedBus bus(m.choice, clock.source());
      TestPlatform p;
      p.time = (13 * 3600 + 45 * 60 + seconds) * 100;
      const Probed r = runProbes(p, bus);
      EXPECT_EQ(p.row(1), m.rtcLine);
      EXPECT_EQ(p.row(2), m.mcaLine);
      EXPECT_EQ(p.row(3), "");
      EXPECT_EQ(rowAttribute(p, 1), m.attribute);
      EXPECT_EQ(rowAttribute(p, 2), m.attribute);
      EXPECT_EQ(p.bells, m.bells);
      // Each line ends with the blank after "bytes." and then the line end.
      EXPECT_EQ(p.con.row, 3);
      EXPECT_EQ(p.con.column, 1);
      EXPECT_EQ(r.mca.length, 128);
    }
  }
}

TEST(Probe, ARegisterThatKeepsNoValueMakesTheRamAbsent) {
  struct Case {
    uint16_t dataPort;
    int reg;
    const char* rtcLine;
    const char* mcaLine;
  };
  const Case cases[] = {{0x71, 14, noRtcLine, mcaLine},
                        {0x71, 63, noRtcLine, mcaLine},
                        {0x76, 0, rtc128Line, noMcaLine},
                        {0x76, 127, rtc128Line, noMcaLine}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reg);
    StoppedClock clock(2026, 12, 22, 13, 45, 7);
    SimulatedBus sim(CmosChoice::At128Mca, clock.source());
    std::vector<PortAccess> record;
    sim.record = &record;
    TweakBus bus(sim);
    bus.readOnly.insert({c.dataPort, c.reg});
    TestPlatform p;
    p.time = 4200;
    runProbes(p, bus);
    EXPECT_EQ(p.row(1), c.rtcLine);
    EXPECT_EQ(p.row(2), c.mcaLine);
    // No early exit: the walk went on to the last register of the RAM.
    const uint16_t indexPort = c.dataPort == 0x71 ? 0x70 : 0x74;
    const int last = c.dataPort == 0x71 ? 63 : 127;
    int lastIndexWritten = -1;
    for (const PortAccess& a : record) {
      if (a.kind == PortAccess::Kind::Out && a.port == indexPort && a.value <= last) {
        lastIndexWritten = a.value;
      }
    }
    EXPECT_EQ(lastIndexWritten, last);
  }
}

TEST(Probe, ATestValueEqualToTheContentIsWrittenComparedAndRestored) {
  // The test values of one run, drawn the way the probes draw them.
  TestPlatform seedOnly;
  seedOnly.time = 1700;  // 00:00:17
  std::vector<int> draws;
  seedOnly.run([&](console::Console& con) {
    ramscope::seedFromTime(con);
    for (int i = 0; i < 48 + 128; ++i) {
      draws.push_back(static_cast<int>(256.0f * console::randomFraction(con)));
    }
    console::endProgram(con);
  });
  // The 82360SL-type register 5 is probed with draw 48 + 5: give it that content first.
  const int test = draws[48 + 5];
  StoppedClock clock(2026, 12, 22, 13, 45, 7);
  SimulatedBus sim(CmosChoice::At128Mca, clock.source());
  sim.mca()->writeIndex(5);
  sim.mca()->writeData(static_cast<uint8_t>(test));
  std::vector<PortAccess> record;
  sim.record = &record;
  TestPlatform p;
  p.time = 1700;
  runProbes(p, sim);
  EXPECT_EQ(p.row(2), mcaLine);
  EXPECT_EQ(sim.mca()->peek(5), test);
  // Its stretch: save, test value, read back, restore, all with the one value.
  std::vector<PortAccess> step;
  for (size_t i = 0; i + 8 < record.size(); ++i) {
    if (record[i].kind == PortAccess::Kind::Out && record[i].port == 0x74 && record[i].value == 5) {
      step.assign(record.begin() + static_cast<long>(i), record.begin() + static_cast<long>(i) + 8);
      break;
    }
  }
  ASSERT_EQ(step.size(), 8u);
  using K = PortAccess::Kind;
  const std::vector<PortAccess> expected = {
      {K::Out, 0x74, 5, true}, {K::In, 0x76, uint8_t(test), true},
      {K::Out, 0x74, 5, true}, {K::Out, 0x76, uint8_t(test), true},
      {K::Out, 0x74, 5, true}, {K::In, 0x76, uint8_t(test), true},
      {K::Out, 0x74, 5, true}, {K::Out, 0x76, uint8_t(test), true}};
  EXPECT_EQ(step, expected);
}

// The test values that a whole probe run wrote, in order, from the record of its data writes
// (every second data write of a step is the test value, the other its restore).
std::vector<int> testValuesWritten(int32_t hundredths) {
  StoppedClock clock(2026, 12, 22, 13, 45, 7);
  SimulatedBus sim(CmosChoice::At128Mca, clock.source());
  std::vector<PortAccess> record;
  sim.record = &record;
  TestPlatform p;
  p.time = hundredths;
  runProbes(p, sim);
  std::vector<int> values;
  int dataWrites = 0;
  for (const PortAccess& a : record) {
    if (a.kind != PortAccess::Kind::Out || (a.port != 0x71 && a.port != 0x76)) continue;
    if (dataWrites++ % 2 == 0) values.push_back(a.value);
  }
  return values;
}

TEST(Probe, TestValuesComeFromTheSecondsOfTheTimeOfDayInOneSequence) {
  for (int seconds : {0, 7, 42, 59}) {
    SCOPED_TRACE(seconds);
    // Seeded with the seconds as a number, the generator gives the run's values in order:
    // 48 for the RTC walk, then 128 for the 82360SL-type walk, without a second seed.
    TestPlatform direct;
    std::vector<int> expected;
    direct.run([&](console::Console& con) {
      console::seedRandom(con, seconds);
      for (int i = 0; i < 48 + 128; ++i) {
        expected.push_back(
            static_cast<int>(console::floorOf(256.0 * console::randomFraction(con))));
      }
      console::endProgram(con);
    });
    const std::vector<int> at = testValuesWritten((13 * 3600 + 45 * 60 + seconds) * 100 + 49);
    EXPECT_EQ(at, expected);
    // Hours and minutes play no part (hundredths only round the seconds of the time text).
    EXPECT_EQ(testValuesWritten((2 * 3600 + 3 * 60 + seconds) * 100), expected);
  }
  EXPECT_NE(testValuesWritten(700), testValuesWritten(800));
}

// What the probes did to the simulated machine, from its record.
void expectProbesLeftTheMachineAsItWas(CmosChoice choice) {
  SCOPED_TRACE(std::string(hosted::cmosChoiceName(choice)));
  StoppedClock clock(2026, 12, 22, 13, 45, 7);
  SimulatedBus sim(choice, clock.source());
  const ramscope_test::Snapshot before = ramscope_test::snapshot(sim);
  std::vector<PortAccess> record;
  sim.record = &record;
  TestPlatform p;
  p.time = 3100;
  runProbes(p, sim);
  EXPECT_EQ(ramscope_test::snapshot(sim), before);
  EXPECT_EQ(sim.rtc()->clockTime().day, 22);

  using K = PortAccess::Kind;
  int stretches = 0, rtcStretches = 0;
  size_t open = 0;
  for (size_t i = 0; i < record.size(); ++i) {
    const PortAccess& a = record[i];
    if (a.kind == K::Off) {
      open = i;
      continue;
    }
    if (a.kind == K::On) {
      const size_t accesses = i - open - 1;
      const bool rtc = record[open + 1].port == 0x70;
      EXPECT_EQ(accesses, rtc ? 10u : 8u) << "stretch at " << open;
      ++stretches;
      rtcStretches += rtc;
      continue;
    }
    // Every access lies inside an interrupts-off stretch: the test values with them.
    EXPECT_TRUE(a.interruptsOff) << i;
    // Registers 0-13 of the RTC and its clock registers 32h and 37h are never selected.
    if (a.kind == K::Out && a.port == 0x70) {
      EXPECT_GE(a.value, 14) << i;
      EXPECT_NE(a.value, 0x32) << i;
      EXPECT_NE(a.value, 0x37) << i;
    }
    // Every data access follows its own index write.
    if (a.port == 0x71 || a.port == 0x76) {
      ASSERT_GT(i, 0u);
      EXPECT_EQ(record[i - 1].kind, K::Out) << i;
      EXPECT_EQ(record[i - 1].port, a.port == 0x71 ? 0x70 : 0x74) << i;
    }
  }
  EXPECT_EQ(rtcStretches, 48);
  EXPECT_EQ(stretches, 48 + 128);
}

TEST(Probe, LeavesEveryRegisterAsItWasAndTouchesNoClockRegister) {
  expectProbesLeftTheMachineAsItWas(CmosChoice::At128Mca);
  expectProbesLeftTheMachineAsItWas(CmosChoice::At64Mca);
}

TEST(Probe, TheLastRegisterIsFixedBeforeTheWalk) {
  StoppedClock clock(2026, 12, 22, 13, 45, 7);
  SimulatedBus sim(CmosChoice::At128, clock.source());
  std::vector<PortAccess> record;
  sim.record = &record;
  TestPlatform p;
  const Probed r = runProbes(p, sim);
  EXPECT_EQ(r.rtc.length, 128);
  int highest = 0;
  for (const PortAccess& a : record) {
    // Index values above 63 are the length test's R + 64 reads, never a saved register.
    if (a.kind == PortAccess::Kind::Out && a.port == 0x71) continue;
    if (a.kind == PortAccess::Kind::Out && a.port == 0x70 && a.value < 64) {
      highest = std::max<int>(highest, a.value);
    }
  }
  EXPECT_EQ(highest, 63);
}

// Runs the RTC probe over 14-63 on a machine whose century register is part of the clock,
// with or without leaving the clock registers alone.
struct CenturyRun {
  bool present;
  bool dateMoved;
  int length;
};
CenturyRun centuryRun(int seconds, bool leaveClockAlone) {
  StoppedClock clock(2000, 2, 29, 12, 0, 0);
  SimulatedBus sim(CmosChoice::At128, clock.source());
  TestPlatform p;
  p.time = seconds * 100;
  CmosRam rtc = ramscope::rtcRam;
  p.run([&](console::Console& con) {
    ramscope::seedFromTime(con);
    if (leaveClockAlone) {
      ramscope::probeCmos(con, sim, rtc, 14, 63, true, ramscope::rtcClockRegisters);
    } else {
      ramscope::probeCmos(con, sim, rtc, 14, 63, true);
    }
    console::endProgram(con);
  });
  const hosted::CivilTime t = sim.rtc()->clockTime();
  const bool moved = !(t.year == 2000 && t.month == 2 && t.day == 29 && t.hour == 12);
  return {rtc.present == 1, moved, rtc.length};
}

TEST(Probe, TheCenturyRegisterIsLeftAloneBecauseWritingItMovesTheClock) {
  int absent = 0, moved = 0;
  for (int seconds = 0; seconds < 60; ++seconds) {
    const CenturyRun unmended = centuryRun(seconds, false);
    absent += !unmended.present;
    moved += unmended.dateMoved;
    const CenturyRun mended = centuryRun(seconds, true);
    EXPECT_TRUE(mended.present) << seconds;
    EXPECT_FALSE(mended.dateMoved) << seconds;
    EXPECT_EQ(mended.length, 128) << seconds;
  }
  // Writing test values to 32h and 37h reports a RAM that is there as missing, and moves the
  // date (29 February of a century year that is no leap year becomes 1 March).
  EXPECT_GT(absent, 0);
  EXPECT_GT(moved, 0);
}

}  // namespace
