// The presence and length probes and their result lines, on simulated machines.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "console/format.h"
#include "console/runtime.h"
#include "console/screen.h"
#include "console/text.h"
#include "ramscope/cmos.h"
#include "tests/support/cmos_fixture.h"
#include "tests/support/test_platform.h"

namespace {

using hosted::CmosChoice;
using hosted::PortAccess;
using ramscope::CmosRam;
using ramscope_test::Machine;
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
  CmosRam rtc = ramscope::unprobedRtcRam;
  CmosRam mca = ramscope::unprobedMcaRam;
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
      Machine machine(m.choice);
      TestPlatform p;
      p.time = (13 * 3600 + 45 * 60 + seconds) * 100;
      const Probed r = runProbes(p, machine.bus);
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
    Machine m(CmosChoice::At128Mca);
    TweakBus bus(m.bus);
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
    for (const PortAccess& a : m.record) {
      if (a.kind == PortAccess::Kind::Out && a.port == indexPort && a.value <= last) {
        lastIndexWritten = a.value;
      }
    }
    EXPECT_EQ(lastIndexWritten, last);
  }
}

// One register's probe step as the record shows it: the data-port accesses of its stretch.
struct ProbeStep {
  uint16_t dataPort = 0;
  int reg = -1;
  int saved = -1, test = -1, readBack = -1, restored = -1;
};

// The probe steps of a record, in order: every stretch that writes a data port. Its reads are
// the save, the read-back (and the length test's), its two writes the test value and the restore.
std::vector<ProbeStep> probeSteps(const std::vector<PortAccess>& record) {
  using K = PortAccess::Kind;
  std::vector<ProbeStep> steps;
  ProbeStep step;
  std::vector<int> reads, writes;
  for (const PortAccess& a : record) {
    const bool data = a.port == 0x71 || a.port == 0x76;
    if (a.kind == K::Off) {
      step = ProbeStep{};
      reads.clear();
      writes.clear();
    } else if (a.kind == K::On) {
      if (writes.empty()) continue;
      EXPECT_EQ(writes.size(), 2u) << "step of register " << step.reg;
      EXPECT_GE(reads.size(), 2u) << "step of register " << step.reg;
      if (writes.size() != 2 || reads.size() < 2) continue;
      step.saved = reads[0];
      step.readBack = reads[1];
      step.test = writes[0];
      step.restored = writes[1];
      steps.push_back(step);
    } else if (!data && a.kind == K::Out && step.reg < 0) {
      step.reg = a.value;
      step.dataPort = a.port == 0x70 ? 0x71 : 0x76;
    } else if (data) {
      (a.kind == K::In ? reads : writes).push_back(a.value);
    }
  }
  return steps;
}

// The probe steps of a whole probe run on a machine with both RAMs, at this time of day.
std::vector<ProbeStep> probeRun(int32_t hundredths) {
  Machine m(CmosChoice::At128Mca);
  TestPlatform p;
  p.time = hundredths;
  runProbes(p, m.bus);
  return probeSteps(m.record);
}

std::vector<int> testValues(const std::vector<ProbeStep>& steps) {
  std::vector<int> values;
  for (const ProbeStep& s : steps)
    values.push_back(s.test);
  return values;
}

TEST(Probe, ATestValueEqualToTheContentIsWrittenComparedAndRestored) {
  // The test value that a run at 00:00:17 gives register 5 of the 82360SL-type RAM.
  int test = -1;
  for (const ProbeStep& s : probeRun(1700)) {
    if (s.dataPort == 0x76 && s.reg == 5) test = s.test;
  }
  ASSERT_GE(test, 0);
  // The same run on a machine whose register 5 already holds that value.
  Machine m(CmosChoice::At128Mca);
  m.bus.mca()->writeIndex(5);
  m.bus.mca()->writeData(static_cast<uint8_t>(test));
  TestPlatform p;
  p.time = 1700;
  runProbes(p, m.bus);
  EXPECT_EQ(p.row(2), mcaLine);
  EXPECT_EQ(m.bus.mca()->peek(5), test);
  // Its stretch: save, test value, read back, restore, all with the one value.
  const std::vector<PortAccess>& record = m.record;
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

// The test values as the bus saw them: one per probed register, 48 for the RTC walk, then 128
// for the 82360SL-type walk, drawn from the generator seeded with the seconds of the time of
// day, the one sequence feeding both walks.
TEST(Probe, TestValuesComeFromTheSecondsOfTheTimeOfDayInOneSequence) {
  std::set<std::vector<int>> sequences;
  std::set<int> drawn;
  for (int seconds = 0; seconds < 60; ++seconds) {
    SCOPED_TRACE(seconds);
    const std::vector<ProbeStep> steps = probeRun((13 * 3600 + 45 * 60 + seconds) * 100 + 49);
    ASSERT_EQ(steps.size(), 48u + 128u);
    for (size_t i = 0; i < steps.size(); ++i)
      EXPECT_EQ(steps[i].dataPort, i < 48 ? 0x71 : 0x76) << i;
    const std::vector<int> values = testValues(steps);
    // Hours and minutes play no part (hundredths only round the seconds of the time text).
    EXPECT_EQ(testValues(probeRun((2 * 3600 + 3 * 60 + seconds) * 100)), values);
    // The values rank as the generator's fractions after seeding with the seconds: a larger
    // fraction never gives a smaller value. A walk that drew from elsewhere, or seeded again,
    // would break the ranking.
    TestPlatform generator;
    std::vector<float> fractions;
    generator.run([&](console::Console& con) {
      console::seedRandom(con, seconds);
      for (size_t i = 0; i < values.size(); ++i)
        fractions.push_back(console::randomFraction(con));
      console::endProgram(con);
    });
    int outOfRank = 0;
    for (size_t i = 0; i < values.size(); ++i) {
      for (size_t k = 0; k < values.size(); ++k)
        outOfRank += fractions[i] < fractions[k] && values[i] > values[k];
    }
    EXPECT_EQ(outOfRank, 0);
    sequences.insert(values);
    drawn.insert(values.begin(), values.end());
  }
  // Each second gives a sequence of its own, and together they draw every value 0-255.
  EXPECT_EQ(sequences.size(), 60u);
  EXPECT_EQ(drawn.size(), 256u);
}

// What the probes did to the simulated machine, from its record.
void expectProbesLeftTheMachineAsItWas(CmosChoice choice) {
  SCOPED_TRACE(std::string(hosted::cmosChoiceName(choice)));
  Machine m(choice);
  const ramscope_test::Snapshot before = ramscope_test::snapshot(m.bus);
  TestPlatform p;
  p.time = 3100;
  runProbes(p, m.bus);
  EXPECT_EQ(ramscope_test::snapshot(m.bus), before);
  EXPECT_EQ(ramscope_test::clockTime(*m.bus.rtc()).day, 22);
  // Every register written is given back the value saved from it, and holds its test value.
  for (const ProbeStep& s : probeSteps(m.record)) {
    EXPECT_EQ(s.restored, s.saved) << "register " << s.reg << " of port " << s.dataPort;
    EXPECT_EQ(s.readBack, s.test) << "register " << s.reg << " of port " << s.dataPort;
  }
  const std::vector<PortAccess>& record = m.record;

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
  Machine m(CmosChoice::At128);
  TestPlatform p;
  const Probed r = runProbes(p, m.bus);
  EXPECT_EQ(r.rtc.length, 128);
  int highest = 0;
  for (const PortAccess& a : m.record) {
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
  Machine m(CmosChoice::At128, {2000, 2, 29, 12, 0, 0});
  TestPlatform p;
  p.time = seconds * 100;
  CmosRam rtc = ramscope::unprobedRtcRam;
  p.run([&](console::Console& con) {
    ramscope::seedFromTime(con);
    if (leaveClockAlone) {
      ramscope::probeCmos(con, m.bus, rtc, 14, 63, true, ramscope::rtcClockRegisters);
    } else {
      ramscope::probeCmos(con, m.bus, rtc, 14, 63, true);
    }
    console::endProgram(con);
  });
  const hosted::CivilTime t = ramscope_test::clockTime(*m.bus.rtc());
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
