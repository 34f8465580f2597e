// Picture templates and free-format number text against the C library's formatting of the same
// doubles: printTemplate("+#####.##") beside snprintf("%+9.2f"), decimalText beside
// snprintf("%.16g"). The console prints into a Display that does nothing, so the figures are
// formatting and character output, not presenting.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "console/format.h"
#include "console/screen.h"
#include "platform/hosted/batch/quiet_console.h"

namespace {

// Values of the kind the log viewer prints: magnitudes up to 10^5, every bit of the fraction
// used, both signs.
const std::vector<double>& values() {
  static const std::vector<double> v = [] {
    std::mt19937_64 rng(42);
    std::uniform_real_distribution<double> magnitude(-99999.0, 99999.0);
    std::vector<double> out(1024);
    for (double& x : out)
      x = magnitude(rng);
    return out;
  }();
  return v;
}

void BM_PrintTemplate(benchmark::State& state) {
  hosted::QuietPlatform quiet;
  console::Console con{quiet.platform()};
  const std::vector<double>& v = values();
  size_t i = 0;
  for (auto _ : state) {
    con.row = 1;
    con.column = 1;
    console::printTemplate(con, "+#####.##", console::Value::doubleValue(v[i++ & 1023]));
    benchmark::DoNotOptimize(con.cells.data());
  }
}
BENCHMARK(BM_PrintTemplate);

// Doubles from random bit patterns: exponents over the whole range, where the digits need the
// big-number paths.
const std::vector<double>& wideValues() {
  static const std::vector<double> v = [] {
    std::mt19937_64 rng(43);
    std::vector<double> out;
    while (out.size() < 1024) {
      double x;
      uint64_t bits = rng();
      std::memcpy(&x, &bits, sizeof x);
      if (std::isfinite(x)) out.push_back(x);
    }
    return out;
  }();
  return v;
}

using Doubles = const std::vector<double>& (*)();

// decimalText on 1024 doubles.
template <Doubles doubles>
void decimalTextOf(benchmark::State& state) {
  const std::vector<double>& v = doubles();
  size_t i = 0;
  for (auto _ : state) {
    console::Text t = console::decimalText(v[i++ & 1023]);
    benchmark::DoNotOptimize(t);
  }
}

// The C library's formatting of the same doubles.
constexpr char signedFixed[] = "%+9.2f";
constexpr char sixteenDigits[] = "%.16g";

template <Doubles doubles, const char* format>
void snprintfOf(benchmark::State& state) {
  const std::vector<double>& v = doubles();
  char buffer[64];
  size_t i = 0;
  for (auto _ : state) {
    int n = std::snprintf(buffer, sizeof buffer, format, v[i++ & 1023]);
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(buffer);
  }
}

BENCHMARK(snprintfOf<values, signedFixed>)->Name("BM_SnprintfSigned");
BENCHMARK(decimalTextOf<values>)->Name("BM_DecimalText");
BENCHMARK(snprintfOf<values, sixteenDigits>)->Name("BM_SnprintfG");
BENCHMARK(decimalTextOf<wideValues>)->Name("BM_DecimalTextWholeRange");
BENCHMARK(snprintfOf<wideValues, sixteenDigits>)->Name("BM_SnprintfGWholeRange");

}  // namespace

BENCHMARK_MAIN();
