// Live passes of the CMOS viewer on the simulated at128+mca machine with a headless console:
// how many per second, and how many screen cells each pass changes.
#include <benchmark/benchmark.h>
#include <array>

#include <cstdint>

#include "console/screen.h"
#include "console/text.h"
#include "platform/hosted/cmos/cmos_choice.h"
#include "platform/hosted/cmos/simulated_bus.h"
#include "platform/hosted/process/posix_files.h"
#include "ramscope/ramscope.h"

namespace {

class CountingPlatform final : public console::Display,
                               public console::Keyboard,
                               public console::Clock,
                               public console::Process {
 public:
  long cells = 0;  // cells shown that differed from what was shown
  std::array<console::Cell, console::screenRows * console::screenColumns> shown{};
  void showCells(int row, int column, const console::Cell* run, int count) override {
    for (int i = console::cellIndex(row, column), end = i + count; i < end; ++i, ++run) {
      if (shown[static_cast<size_t>(i)] == *run) continue;
      shown[static_cast<size_t>(i)] = *run;
      ++cells;
    }
  }
  void showCursor(int, int) override {}
  void bell() override {}
  int pollKey(console::Byte*) override { return 0; }  // no key: the loop goes on
  int32_t hundredthsSinceMidnight() override { return 4500000; }
  [[noreturn]] void endProcess(int) override { throw 0; }
};

// The viewer set up as the program run leaves it before its first pass.
struct LiveViewer {
  CountingPlatform platform;
  hosted::PosixFileSystem files;
  console::Console con{console::Platform{platform, platform, files, platform, platform}};
  hosted::SimulatedBus bus;
  ramscope::Viewer viewer;

  explicit LiveViewer(hosted::TimeSource time)
      : bus(hosted::CmosChoice::At128Mca, std::move(time)) {
    ramscope::probeAndReport(con, bus, viewer.rtcRam, viewer.mcaRam);
    console::setColor(con, 7);
    console::printText(con, "Ramscope: Indicated CMOS RTC date and time is ");
    viewer.dateRow = console::cursorRow(con);
    viewer.dateColumn = console::cursorColumn(con);
    console::printLine(con, "0000/00/00 00:00:00.");
    viewer.shownRam = viewer.rtcRam;
    ramscope::drawFrame(con, viewer);
    ramscope::refreshPass(con, bus, viewer);  // the first pass draws every value
  }
};

void runPasses(benchmark::State& state, LiveViewer& live) {
  live.bus.blockSignals = state.range(0) != 0;
  const long cellsBefore = live.platform.cells;
  long registersRedrawn = 0;
  for (auto _ : state) {
    const auto drawn = live.viewer.shownValues;
    benchmark::DoNotOptimize(ramscope::refreshPass(live.con, live.bus, live.viewer));
    for (size_t r = 0; r < drawn.size(); ++r)
      registersRedrawn += drawn[r] != live.viewer.shownValues[r];
  }
  const auto passes = static_cast<double>(state.iterations());
  state.counters["passes_per_s"] = benchmark::Counter(passes, benchmark::Counter::kIsRate);
  // What the pass hands to the console (19 date characters, two per redrawn register), and
  // what reaches the display (cells whose content changed).
  state.counters["chars_per_pass"] = 19.0 + 2.0 * static_cast<double>(registersRedrawn) / passes;
  state.counters["cells_per_pass"] =
      static_cast<double>(live.platform.cells - cellsBefore) / passes;
}

// The host's clock: the seconds tick, status registers A and C change now and then.
void BM_LivePassHostClock(benchmark::State& state) {
  LiveViewer live(hosted::hostLocalTime);
  runPasses(state, live);
}
// Argument 1: the stretches block signals, as the program does; 0: they do not, which shows
// what the two sigprocmask calls of each of the 135 register reads cost.
BENCHMARK(BM_LivePassHostClock)->Arg(1)->Arg(0);

// A clock that stands still: nothing changes, so no cell may be written.
void BM_LivePassStillClock(benchmark::State& state) {
  const hosted::LocalTime still{hosted::secondsFromCivil({2026, 12, 22, 13, 45, 7}), 500000};
  LiveViewer live([still] { return still; });
  runPasses(state, live);
}
BENCHMARK(BM_LivePassStillClock)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
