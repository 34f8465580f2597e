// Whole ramscope runs in-process on simulated chips: header, frame, grid, live passes and keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/text.h"
#include "ramscope/ramscope.h"
#include "tests/support/cmos_fixture.h"
#include "tests/support/test_platform.h"

namespace {

using hosted::CmosChoice;
using ramscope_test::Machine;
using ramscope_test::TweakBus;
using testing_support::TestPlatform;

const std::string banner =
    "Ramscope: Version 2.58 (C) The Driftfix utilities authors. All rights reserved.";
const std::string bothPrompt =
    "Ramscope: ** Press ESCape to exit, or any other key to switch RAM display. **";
const std::string onePrompt = "Ramscope: ** Press any key to exit. **";

std::string hex2(int v) {
  const char* d = "0123456789ABCDEF";
  return {d[v >> 4], d[v & 15]};
}

// What the rows of one RAM's grid show, in code page 437 bytes, built from the layout's
// columns: values at 5c + 4, register numbers right-aligned at 5c + 1 with an up arrow.
std::string valueRow(int r, const std::function<int(int)>& value) {
  std::string row = std::string(1, "0123456789ABCDEF"[r]) + "x\x1a";
  for (int c = 0; c < 16; ++c)
    row += (c ? "   " : "") + hex2(value(16 * r + c));
  return row;
}
std::string numberRow(int r) {
  std::string row;
  for (int c = 0; c < 16; ++c) {
    const std::string n = std::to_string(16 * r + c);
    row += (c ? " " : "") + std::string(3 - n.size(), ' ') + n + "\x18";
  }
  return row;
}

struct Screen {
  std::vector<std::string> rows;  // 1..25
  explicit Screen(const TestPlatform& p) : rows(26) {
    for (int r = 1; r <= 25; ++r)
      rows[r] = p.row(r);
  }
};

class ViewerRun : public ::testing::Test {
 protected:
  TestPlatform p;
  std::vector<Screen> atPoll;  // the screen as it stood at each key poll
  std::vector<long> cellsAtPoll;

  int run(console::PortBus& bus) {
    p.time = (13 * 3600 + 45 * 60 + 7) * 100;
    p.onPoll = [this] {
      atPoll.emplace_back(p);
      cellsAtPoll.push_back(p.cellsShown);
    };
    return p.run([&](console::Console& con) { ramscope::ramscopeMain(con, bus); });
  }
};

TEST_F(ViewerRun, ShowsHeaderAndTheRtcGridOf128Registers) {
  Machine m(CmosChoice::At128Mca);
  p.pushNoKey();
  EXPECT_EQ(run(m.bus), 0);
  ASSERT_GE(atPoll.size(), 1u);
  const Screen& s = atPoll[0];
  EXPECT_EQ(s.rows[1], "Ramscope: CMOS RTC RAM length is 128 (80h) bytes.");
  EXPECT_EQ(s.rows[2], "Ramscope: 82360SL(MCA)-type CMOS RAM length is   128 (0080h) bytes.");
  EXPECT_EQ(s.rows[3], "Ramscope: Indicated CMOS RTC date and time is 2026/12/22 13:45:07.");
  EXPECT_EQ(s.rows[4], banner);
  EXPECT_EQ(s.rows[5], bothPrompt);
  EXPECT_EQ(s.rows[6], "");
  EXPECT_EQ(s.rows[7], "  ** CMOS RTC RAM **");
  std::string headings;
  for (int c = 0; c < 16; ++c)
    headings += std::string("  x") + "0123456789ABCDEF"[c] + "\x19";
  EXPECT_EQ(s.rows[8], headings);
  auto value = [&](int reg) { return int(m.bus.rtc()->peek(reg)); };
  for (int r = 0; r < 8; ++r) {
    EXPECT_EQ(s.rows[2 * r + 9], valueRow(r, value)) << r;
    EXPECT_EQ(s.rows[2 * r + 10], numberRow(r)) << r;
  }
  EXPECT_EQ(s.rows[25], "");
  // The clock's registers as the chip gives them: 13:45:07 on Tuesday 22 December 2026.
  EXPECT_EQ(s.rows[9].substr(0, 50),
            "0x\x1a"
            "07   00   45   00   13   00   03   22   12   26");
  EXPECT_EQ(s.rows[15].substr(3 + 10, 2), "20");  // the century in 32h
  EXPECT_EQ(s.rows[24], numberRow(7));
  EXPECT_NE(s.rows[24].find("127\x18"), std::string::npos);
  // The end on Esc clears the whole screen.
  for (int r = 1; r <= 25; ++r)
    EXPECT_EQ(p.row(r), "") << r;
}

TEST_F(ViewerRun, ColoursOfTheLiveScreen) {
  Machine m(CmosChoice::At128Mca);
  p.pushNoKey();
  console::Cell title{}, value{}, label{}, number{}, date{}, dateLabel{};
  p.onPoll = [&] {
    title = p.cell(7, 3);
    value = p.cell(9, 4);
    label = p.cell(9, 1);
    number = p.cell(10, 3);
    date = p.cell(3, 47);
    dateLabel = p.cell(3, 1);
  };
  p.run([&](console::Console& con) { ramscope::ramscopeMain(con, m.bus); });
  EXPECT_EQ(title.attribute, 15);
  EXPECT_EQ(value.attribute, 15);
  EXPECT_EQ(date.attribute, 15);
  EXPECT_EQ(label.attribute, 7);
  EXPECT_EQ(number.attribute, 7);
  EXPECT_EQ(dateLabel.attribute, 7);
  EXPECT_EQ(number.code, '0');
}

TEST_F(ViewerRun, A64RegisterRamFillsFourRowsAndAnyKeyEnds) {
  Machine m(CmosChoice::At64);
  p.pushNoKey();
  p.pushKey("a");
  p.pushNoKey(5);
  EXPECT_EQ(run(m.bus), 0);
  ASSERT_EQ(atPoll.size(), 2u);  // "a" ended the run: there is only one RAM
  const Screen& s = atPoll[1];
  EXPECT_EQ(s.rows[1], "Ramscope: CMOS RTC RAM length is  64 (40h) bytes.");
  EXPECT_EQ(s.rows[2],
            "Ramscope: ** No 82360SL(MCA)-type CMOS RAM is available in this machine. **");
  EXPECT_EQ(s.rows[5], onePrompt);
  auto value = [&](int reg) { return int(m.bus.rtc()->peek(reg)); };
  for (int r = 0; r < 4; ++r) {
    EXPECT_EQ(s.rows[2 * r + 9], valueRow(r, value));
    EXPECT_EQ(s.rows[2 * r + 10], numberRow(r));
  }
  for (int r = 17; r <= 25; ++r)
    EXPECT_EQ(s.rows[r], "") << r;
  for (int r = 1; r <= 25; ++r)
    EXPECT_EQ(p.row(r), "") << r;
}

TEST_F(ViewerRun, KeysSwitchBackAndForthOnePerPass) {
  Machine m(CmosChoice::At64Mca);
  // Typed ahead: two keys, an extended one among them, each taken by its own pass.
  p.pushKey("x");
  p.pushKey(TestPlatform::extended(72));
  p.pushKey(TestPlatform::extended(59));
  p.pushNoKey();
  EXPECT_EQ(run(m.bus), 0);
  ASSERT_EQ(atPoll.size(), 5u);
  const char* titles[] = {"  ** CMOS RTC RAM **", "  ** 82360(MCA)-type CMOS RAM **",
                          "  ** CMOS RTC RAM **", "  ** 82360(MCA)-type CMOS RAM **",
                          "  ** 82360(MCA)-type CMOS RAM **"};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(atPoll[i].rows[7], titles[i]) << i;
  // The 82360SL-type RAM shows 128 registers, the RTC again its probed 64.
  auto mca = [&](int reg) { return int(m.bus.mca()->peek(reg)); };
  EXPECT_EQ(atPoll[1].rows[9], valueRow(0, mca));
  EXPECT_EQ(atPoll[1].rows[23], valueRow(7, mca));
  EXPECT_EQ(atPoll[1].rows[24], numberRow(7));
  EXPECT_EQ(atPoll[2].rows[15], valueRow(3, [&](int reg) { return int(m.bus.rtc()->peek(reg)); }));
  EXPECT_EQ(atPoll[2].rows[17], "");
  // The date field keeps showing the RTC whatever the grid shows.
  EXPECT_EQ(atPoll[1].rows[3],
            "Ramscope: Indicated CMOS RTC date and time is 2026/12/22 13:45:07.");
  EXPECT_EQ(atPoll[1].rows[5], bothPrompt);
}

TEST_F(ViewerRun, OnlyChangedCellsAreRedrawn) {
  Machine m(CmosChoice::At128Mca);
  p.pushNoKey(4);
  int pass = 0;
  std::vector<long> cells;
  std::vector<std::pair<int, int>> cursor;  // where the pass's last write left the cursor
  p.onPoll = [&] {
    cells.push_back(p.cellsShown);
    cursor.emplace_back(p.con.row, p.con.column);
    // Between the second and third poll the clock ticks one second.
    if (++pass == 2) m.clock.now.seconds += 1;
  };
  p.time = 4900;
  p.run([&](console::Console& con) { ramscope::ramscopeMain(con, m.bus); });
  ASSERT_EQ(cells.size(), 5u);
  // Nothing changed: no cell is written, though the date field is printed again.
  EXPECT_EQ(cells[1] - cells[0], 0);
  // One second later: the seconds' last digit in the field and in register 0, and register C,
  // whose update flag is up (50h) once; on the next pass C reads 00 again.
  EXPECT_EQ(cells[2] - cells[1], 3);
  EXPECT_EQ(cells[3] - cells[2], 1);
  EXPECT_EQ(cells[4] - cells[3], 0);
  // An unchanged cell is not even written again with its old value: a pass without changes
  // leaves the cursor where the return to rows 7-25 put it, one with changes right after the
  // last changed cell, register 0Ch at row 9, columns 64-65.
  ASSERT_EQ(cursor.size(), 5u);
  EXPECT_EQ(cursor[1], std::make_pair(7, 1));
  EXPECT_EQ(cursor[2], std::make_pair(9, 66));
  EXPECT_EQ(cursor[3], std::make_pair(9, 66));
  EXPECT_EQ(cursor[4], std::make_pair(7, 1));
}

TEST_F(ViewerRun, ADateRegisterHoldingFFhShowsAs65) {
  Machine m(CmosChoice::At128Mca);
  TweakBus bus(m.bus);
  bus.fixed[{0x71, 9}] = 0xFF;  // the year
  bus.fixed[{0x71, 0}] = 0x5A;  // seconds: 5 * 10 + 10
  p.pushNoKey();
  run(bus);
  EXPECT_EQ(atPoll[0].rows[3],
            "Ramscope: Indicated CMOS RTC date and time is 2065/12/22 13:45:60.");
  EXPECT_EQ(atPoll[0].rows[9].substr(3, 2), "5A");
}

TEST_F(ViewerRun, WithoutAnRtcRamTheRunEndsAfterTheBannerAndLeavesTheScreen) {
  for (CmosChoice choice : {CmosChoice::Mca, CmosChoice::None}) {
    TestPlatform q;
    Machine m(choice);
    EXPECT_EQ(q.run([&](console::Console& con) { ramscope::ramscopeMain(con, m.bus); }), 0);
    EXPECT_EQ(q.row(1), "Ramscope: ** No CMOS RTC RAM is available in this machine. **");
    EXPECT_EQ(q.row(3), banner);
    EXPECT_EQ(q.cell(3, 1).attribute, 7);
    EXPECT_EQ(q.cell(2, 1).attribute, 15);
    for (int r = 4; r <= 25; ++r)
      EXPECT_EQ(q.row(r), "") << r;
    EXPECT_EQ(q.polls, 0);
    EXPECT_EQ(q.bells, 1);
  }
}

}  // namespace
