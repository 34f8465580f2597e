// The hosted interrupts-off stretch: signals are blocked while a register may hold a test value,
// and a signal that arrives then ends the program only once the stretch is over.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/hosted/cmos/hw_ports.h"
#include "platform/hosted/hosted.h"
#include "ramscope/ramscope.h"
#include "tests/support/cmos_fixture.h"
#include "tests/support/test_platform.h"

namespace {

using hosted::CmosChoice;
using hosted::PortAccess;
using ramscope_test::Machine;
using ramscope_test::TweakBus;

bool signalBlocked(int sig) {
  sigset_t now;
  sigprocmask(SIG_BLOCK, nullptr, &now);
  return sigismember(&now, sig) == 1;
}

TEST(Stretch, BlocksEverySignalFromTheFirstDataWriteToTheEndOfTheStretch) {
  Machine m(CmosChoice::At128Mca);
  TweakBus bus(m.bus);
  // Follows the record: a stretch is guarded from its first data-port write on.
  size_t seen = 0;
  bool written = false;
  long guarded = 0, unguardedWrites = 0, unblocked = 0, readOnlyBlocked = 0;
  bus.afterAccess = [&] {
    for (; seen < m.record.size(); ++seen) {
      const PortAccess& a = m.record[seen];
      if (a.kind == PortAccess::Kind::Off) written = false;
      if (a.kind == PortAccess::Kind::Out && (a.port == 0x71 || a.port == 0x76)) {
        written = true;
        unguardedWrites += !a.interruptsOff;
      }
    }
    int blockedNow = 0;
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGALRM, SIGUSR1}) {
      blockedNow += signalBlocked(sig);
    }
    if (written) {
      ++guarded;
      unblocked += 7 - blockedNow;
    } else {
      readOnlyBlocked += blockedNow;
    }
  };
  testing_support::TestPlatform p;
  p.pushNoKey(2);
  p.run([&](console::Console& con) { ramscope::ramscopeMain(con, bus); });
  // Every probe step writes a test value and its restore: from the first of them on, all of
  // the step's accesses (at least the read-back, the restore and its index) are guarded.
  EXPECT_GE(guarded, 48 * 5 + 128 * 4);
  EXPECT_EQ(unguardedWrites, 0);
  EXPECT_EQ(unblocked, 0);
  // The live loop's reads set no mask.
  EXPECT_EQ(readOnlyBlocked, 0);
  // Outside the stretches (at the key polls and after the end) nothing stays blocked.
  EXPECT_FALSE(signalBlocked(SIGINT));
  EXPECT_FALSE(signalBlocked(SIGTERM));
}

// A chip of the test's own, on ports that no other chip has.
class SpareChip final : public hosted::IndexedChip {
 public:
  SpareChip() : IndexedChip(0x80, 0x82) {}
  void writeIndex(uint8_t value) override { index = value; }
  uint8_t readData() override { return ram[index]; }
  void writeData(uint8_t value) override { ram[index] = value; }
  uint8_t index = 0;
  uint8_t ram[256] = {};
};

bool allBlocked() {
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGALRM, SIGUSR1}) {
    if (!signalBlocked(sig)) return false;
  }
  return true;
}

TEST(Stretch, HoldsSignalsAtAWriteToEveryDataPortTheBusKnows) {
  for (CmosChoice choice : {CmosChoice::At128Mca, CmosChoice::At128, CmosChoice::At64,
                            CmosChoice::At64Mca, CmosChoice::Mca, CmosChoice::None}) {
    SCOPED_TRACE(std::string(hosted::cmosChoiceName(choice)));
    Machine m(choice);
    SpareChip spare;
    m.bus.attach(spare);
    const auto known = m.bus.dataPorts();
    std::set<uint16_t> dataPorts(known.begin(), known.end());
    // The chips' data ports, and only theirs: the RTC's and the 82360SL-type RAM's where the
    // choice has them, where ramscope looks for them.
    std::set<uint16_t> chips{spare.dataPort()};
    if (m.bus.rtc()) chips.insert(console::rtcPorts.data);
    if (m.bus.mca()) chips.insert(console::mcaPorts.data);
    EXPECT_EQ(dataPorts, chips);
    // Every port once, inside its own stretch: only a data port's write holds signals, and
    // only until the stretch ends.
    for (uint32_t port = 0; port <= 0xFFFF; ++port) {
      m.bus.interruptsOff();
      m.bus.out(static_cast<uint16_t>(port), 0x5A);
      const bool held = allBlocked();
      m.bus.interruptsOn();
      ASSERT_EQ(held, dataPorts.count(static_cast<uint16_t>(port)) == 1) << std::hex << port;
      ASSERT_FALSE(signalBlocked(SIGINT)) << std::hex << port;
    }
    // The spare chip got its writes through the bus like the others.
    m.bus.out(spare.indexPort(), 7);
    m.bus.out(spare.dataPort(), 0xA5);
    EXPECT_EQ(spare.ram[7], 0xA5);
    EXPECT_EQ(m.bus.in(spare.dataPort()), 0xA5);
  }
  // The real ports hold signals at the data port of every RAM that ramscope probes.
  const hosted::HardwareBus hardware;
  for (const console::CmosPorts& ram : console::cmosPorts) {
    EXPECT_TRUE(hardware.isDataPort(ram.data)) << ram.data;
    EXPECT_FALSE(hardware.isDataPort(ram.index)) << ram.index;
  }
}

struct ChildResult {
  int waitStatus = 0;
  std::vector<PortAccess> record;
  std::vector<uint8_t> registersAfter;  // RTC 0-127, then the 82360SL-type RAM 0-127
};

// Runs ramscope in a child process through the hosted platform (headless, no keys), with
// `sig` sent to the process after every port access from the `from`-th on.
ChildResult runSignalled(long from, int sig) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const int devNull = open("/dev/null", O_RDWR);
    dup2(devNull, STDIN_FILENO);
    dup2(devNull, STDOUT_FILENO);
    dup2(devNull, STDERR_FILENO);
    Machine m(CmosChoice::At128Mca);
    TweakBus bus(m.bus);
    long accesses = 0;
    bus.afterAccess = [&] {
      if (++accesses >= from) kill(getpid(), sig);
    };
    auto report = [&] {
      std::string out;
      const uint32_t n = static_cast<uint32_t>(m.record.size());
      out.append(reinterpret_cast<const char*>(&n), sizeof n);
      for (const PortAccess& a : m.record) {
        out += static_cast<char>(a.kind);
        out.append(reinterpret_cast<const char*>(&a.port), 2);
        out += static_cast<char>(a.value);
        out += static_cast<char>(a.interruptsOff);
      }
      for (int r = 0; r < 128; ++r)
        out += static_cast<char>(m.bus.rtc()->peek(r));
      for (int r = 0; r < 128; ++r)
        out += static_cast<char>(m.bus.mca()->peek(r));
      size_t done = 0;
      while (done < out.size()) {
        const ssize_t w = write(fds[1], out.data() + done, out.size() - done);
        if (w <= 0) break;
        done += static_cast<size_t>(w);
      }
    };
    const hosted::ProgramInfo info{"ramscope", "", "2.58"};
    const int status = hosted::runHosted(
        info, [&](console::Console& con) { ramscope::ramscopeMain(con, bus); }, {report});
    _exit(status == 0 ? 99 : status);
  }
  close(fds[1]);
  std::string in;
  char buffer[4096];
  for (ssize_t got; (got = read(fds[0], buffer, sizeof buffer)) > 0;)
    in.append(buffer, got);
  close(fds[0]);
  ChildResult result;
  waitpid(pid, &result.waitStatus, 0);
  if (in.size() < 4) return result;
  uint32_t n = 0;
  std::memcpy(&n, in.data(), 4);
  if (in.size() != 4 + n * 5 + 256) return result;
  for (uint32_t i = 0; i < n; ++i) {
    const char* e = in.data() + 4 + i * 5;
    PortAccess a{static_cast<PortAccess::Kind>(e[0]), 0, static_cast<uint8_t>(e[3]), e[4] != 0};
    std::memcpy(&a.port, e + 1, 2);
    result.record.push_back(a);
  }
  result.registersAfter.assign(in.end() - 256, in.end());
  return result;
}

TEST(Stretch, SignalsEndTheProgramOnlyBetweenStretchesWithEveryRegisterRestored) {
  Machine fresh(CmosChoice::At128Mca);
  std::vector<uint8_t> before;
  for (int r = 0; r < 128; ++r)
    before.push_back(fresh.bus.rtc()->peek(r));
  for (int r = 0; r < 128; ++r)
    before.push_back(fresh.bus.mca()->peek(r));

  // Accesses 1-480 are the RTC probe, 481-1504 the 82360SL-type probe, then the live pass.
  for (long from : {1L, 2L, 4L, 10L, 11L, 333L, 480L, 481L, 1000L, 1504L, 1520L}) {
    for (int sig : {SIGINT, SIGTERM}) {
      SCOPED_TRACE("signal " + std::to_string(sig) + " from access " + std::to_string(from));
      const ChildResult r = runSignalled(from, sig);
      ASSERT_TRUE(WIFSIGNALED(r.waitStatus) || WIFEXITED(r.waitStatus));
      if (WIFSIGNALED(r.waitStatus)) {
        EXPECT_EQ(WTERMSIG(r.waitStatus), sig);
      } else {
        EXPECT_EQ(WEXITSTATUS(r.waitStatus), 128 + sig);
      }
      ASSERT_FALSE(r.record.empty());
      EXPECT_EQ(r.registersAfter, before);
      // The program ended at the end of the stretch in which the signal came: after the
      // from-th access nothing but the rest of that stretch and its end.
      long accesses = 0;
      size_t i = 0;
      for (; i < r.record.size() && accesses < from; ++i) {
        accesses +=
            r.record[i].kind == PortAccess::Kind::In || r.record[i].kind == PortAccess::Kind::Out;
      }
      for (; i < r.record.size(); ++i) {
        EXPECT_NE(r.record[i].kind, PortAccess::Kind::Off) << i;
        if (r.record[i].kind == PortAccess::Kind::On) break;
      }
      EXPECT_EQ(i + 1, r.record.size());
      EXPECT_EQ(r.record.back().kind, PortAccess::Kind::On);
    }
  }
}

}  // namespace
