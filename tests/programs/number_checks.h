// The number work of the programs, run over many values so that the DOS build (floating point
// in software, the 16-bit target's own division helpers) can be compared with the hosted one
// line by line: number
// text of singles and doubles, templates, textToNumber, floorOf, the viewer's single-precision
// arithmetic, the random sequence, 64-bit division. Freestanding, for both builds.
#pragma once

#include <bit>
#include <cstdint>

#include "console/console.h"
#include "console/format.h"
#include "console/screen.h"
#include "console/text.h"
#include "console/text_to_number.h"
#include "driftlog/entry.h"

namespace number_checks {

using console::Text;
using console::TextView;

// A console that shows nothing, for templates and the random sequence.
class Unseen final : public console::Display,
                     public console::Keyboard,
                     public console::FileSystem,
                     public console::Clock,
                     public console::Process {
 public:
  void showCells(int, int, const console::Cell*, int) override {}
  void showCursor(int, int) override {}
  void bell() override {}
  int pollKey(console::Byte*) override { return 0; }
  console::FileStatus open(TextView, console::FileAccess, bool, int&) override {
    return console::FileStatus::NotFound;
  }
  console::FileStatus length(int, int64_t&) override { return console::FileStatus::IoError; }
  console::FileStatus read(int, int64_t, console::Byte*, int, int&) override {
    return console::FileStatus::IoError;
  }
  void close(int) override {}
  int32_t hundredthsSinceMidnight() override { return 0; }
  [[noreturn]] void endProcess(int) override {
    for (;;) {
    }
  }
};

// xorshift32: the same values on every build.
struct Generator {
  uint32_t state = 2463534242u;
  uint32_t next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  uint64_t next64() { return (static_cast<uint64_t>(next()) << 32) | next(); }
};

inline void appendHex(Text& t, uint64_t v, int digits) {
  for (int i = digits - 1; i >= 0; --i)
    t.push(static_cast<console::Byte>("0123456789ABCDEF"[(v >> (4 * i)) & 15]));
}
// A NaN as NAN: which NaN an operation gives is no part of the programs' output.
inline void appendBits(Text& t, float x) {
  t.push(' ');
  if (x != x) {
    t.append("NAN");
    return;
  }
  appendHex(t, std::bit_cast<uint32_t>(x), 8);
}
inline void appendBits(Text& t, double x) {
  t.push(' ');
  if (x != x) {
    t.append("NAN");
    return;
  }
  appendHex(t, std::bit_cast<uint64_t>(x), 16);
}

// Row 1 of the unseen console after a template, as text.
template <typename... V>
Text templateText(console::Console& con, TextView templ, V... values) {
  console::resetPrintWindow(con);
  console::clearWindow(con);
  console::printTemplate(con, templ, values...);
  Text out;
  for (int c = 1; c < con.column && c <= console::screenColumns; ++c)
    out.push(console::cellAt(con, 1, c).code);
  return out;
}

// A random decimal text: 1 to 25 digits, a point somewhere, an exponent over the whole range.
inline Text randomDecimal(Generator& g) {
  Text t;
  if (g.next() % 4 == 0) t.push('-');
  const int digits = 1 + static_cast<int>(g.next() % 25);
  const int point = static_cast<int>(g.next() % (digits + 1));
  for (int i = 0; i < digits; ++i) {
    if (i == point) t.push('.');
    t.push(static_cast<console::Byte>('0' + g.next() % 10));
  }
  if (g.next() % 3 != 0) {
    t.push('E');
    int e = static_cast<int>(g.next() % 680) - 340;
    if (e < 0) {
      t.push('-');
      e = -e;
    }
    const Text exponent = console::decimalText(static_cast<int32_t>(e));  // a blank first
    t.append(TextView(exponent.data() + 1, static_cast<size_t>(exponent.length() - 1)));
  }
  return t;
}

// Quotients and products of two exact doubles that a wider intermediate would round twice, to
// one unit off: the fast path of textToNumber.
constexpr TextView roundedTwiceAt64Bits[] = {"2778827106E-12", "119184280501E20", "11872317982E19",
                                             "721123E-16", "8397335632370404E-18"};

// Runs every check over singles and doubles of every bit pattern; `line` takes each result line.
template <typename Line>
void run(Line&& line, int rounds) {
  Unseen devices;
  console::Console con(console::Platform{devices, devices, devices, devices, devices});
  for (TextView text : roundedTwiceAt64Bits) {
    Text t(text);
    appendBits(t, console::textToNumber(text));
    line(t);
  }
  Generator g;
  for (int i = 0; i < rounds; ++i) {
    // Singles and doubles of every bit pattern: their text, floorOf, the templates.
    const float f = std::bit_cast<float>(g.next());
    const double d = std::bit_cast<double>(g.next64());
    Text t = console::decimalText(f);
    appendBits(t, console::floorOf(f));
    t.push(' ');
    t.append(console::decimalText(d));
    appendBits(t, console::floorOf(d));
    line(t);
    line(templateText(con, "+#####.## ##.##^^^^ ###,###.#", console::Value::singleValue(f),
                      console::Value::doubleValue(d), console::Value::singleValue(f)));

    // The viewer's quotients: int16 / 100 in single, int32 / 100 in double, then templates.
    const auto small = static_cast<int16_t>(g.next());
    const auto large = static_cast<int32_t>(g.next());
    const float q16 = static_cast<float>(small) / 100.0f;
    const double q32 = static_cast<double>(large) / 100.0;
    const float hours = static_cast<float>(small) * (1.0f / 180.0f);
    t = templateText(con, "+#####.## +##.## ###.##", console::Value::singleValue(q16),
                     console::Value::doubleValue(q32), console::Value::singleValue(hours));
    appendBits(t, q16);
    appendBits(t, q32);
    appendBits(t, hours);
    line(t);

    // Seconds of a clock error, nearest single, and the time taken apart in single precision.
    const int64_t hundredths = static_cast<int64_t>(g.next64() >> (g.next() % 64));
    const int64_t signedHundredths = g.next() % 2 ? -hundredths : hundredths;
    float x = static_cast<float>(static_cast<int32_t>(g.next() % 8640000));
    const float hh = console::floorOf(x / 360000.0f);
    x = x - hh * 360000.0f;
    const float mm = console::floorOf(x / 6000.0f);
    x = x - mm * 6000.0f;
    t.clear();
    appendBits(t, driftlog::hundredthsToSeconds(signedHundredths));
    appendBits(t, hh);
    appendBits(t, mm);
    appendBits(t, x);
    line(t);

    // Decimal text to double: the fast and the exact paths, and a round trip.
    const Text decimal = randomDecimal(g);
    t = decimal;
    appendBits(t, console::textToNumber(decimal));
    appendBits(t, console::textToNumber(console::decimalText(d)));
    line(t);

    // The random sequence from a seed, and the probe's test values drawn from it.
    console::seedRandom(con, static_cast<double>(g.next() % 60));
    t.clear();
    for (int k = 0; k < 8; ++k) {
      const float r = console::randomFraction(con);
      appendBits(t, r);
      t.push(' ');
      appendHex(t, static_cast<uint32_t>(console::floorOf(256.0 * r)), 2);
    }
    line(t);

    // 64-bit division, unsigned and signed, over divisors of every size.
    const uint64_t n = g.next64();
    const uint64_t divisor = (g.next64() >> (g.next() % 64)) | 1;
    t.clear();
    appendHex(t, n / divisor, 16);
    t.push(' ');
    appendHex(t, n % divisor, 16);
    t.push(' ');
    const auto sn = static_cast<int64_t>(n), sd = static_cast<int64_t>(divisor);
    appendHex(t, static_cast<uint64_t>(sn / sd), 16);
    t.push(' ');
    appendHex(t, static_cast<uint64_t>(sn % sd), 16);
    line(t);
  }
}

}  // namespace number_checks
