// A test program of the console on the hosted platform: it draws a known screen (all 256 glyphs,
// the colours 7, 8 and 15, a scrolled print window) and then prints every key reading it gets,
// until Esc. Some digit keys do other things for the tests and benchmarks (see usage).
#include <stdexcept>
#include <string>

#include "console/runtime.h"
#include "console/screen.h"
#include "platform/hosted/hosted.h"
#include "platform/hosted/process/options.h"

namespace {

using console::Byte;
using console::Console;

constexpr const char* usage =
    "Usage: console_demo\n"
    "Draws all 256 glyphs, the colours 7, 8 and 15 and a scrolled print window, then prints\n"
    "every key reading (\"key: 0 72\") in rows 13-23. Esc ends. The keys 1-4 instead:\n"
    "1 raises a fatal console error, 2 throws an uncaught exception, 3 changes one cell\n"
    "(row 1, column 80), 4 changes every cell of the screen.\n";

// Codes that character output acts on instead of drawing; their glyphs are put in place.
bool isControl(Byte code) {
  return code == 7 || (code >= 9 && code <= 13) || (code >= 28 && code <= 31);
}

void poke(Console& con, int row, int column, Byte code) {
  console::setCell(con, row, column, console::Cell{code, console::currentAttribute(con)});
}

void demo(Console& con) {
  using namespace console;
  setColor(con, 15);
  locate(con, 1, 1);
  printText(con, "Console demo: glyphs, colours and keys");
  setColor(con, 7);
  // Rows 3-10: the 256 codes, 32 to a row.
  for (int code = 0; code < 256; ++code) {
    int row = 3 + code / 32, column = 1 + code % 32;
    Byte b = static_cast<Byte>(code);
    if (isControl(b)) {
      poke(con, row, column, b);
    } else {
      locate(con, row, column);
      char c = static_cast<char>(b);
      printText(con, TextView(&c, 1));
    }
  }
  locate(con, 11, 1);
  printText(con, "grey 7 ");
  setColor(con, 8);
  printText(con, "dark grey 8 ");
  setColor(con, 15);
  printText(con, "bright white 15");
  setColor(con, 7);
  locate(con, 25, 1);
  printText(con, "Esc ends, 1 raises an error");
  // The print window: 15 lines into 11 rows, so it has scrolled.
  setPrintWindow(con, 13, 23);
  for (int i = 1; i <= 15; ++i)
    printLine(con, Text(("line " + std::to_string(i)).c_str()));
  for (;;) {
    Text key = readKey(con);
    if (key.empty()) continue;
    if (key.length() == 1 && key[0] == 27) endProgram(con);
    if (key.length() == 1) {
      switch (key[0]) {
        case '1':
          locate(con, 24, 1);  // outside rows 13-23
          break;
        case '2':
          throw std::runtime_error("the demo's own failure");
        case '3':
          poke(con, 1, 80, cellAt(con, 1, 80).code == '*' ? ' ' : '*');
          continue;
        case '4': {
          Byte fill = cellAt(con, 1, 1).code == 'A' ? 'B' : 'A';
          for (int r = 1; r <= screenRows; ++r) {
            for (int c = 1; c <= screenColumns; ++c)
              poke(con, r, c, fill);
          }
          continue;
        }
      }
    }
    std::string line = "key: " + std::to_string(key[0]);
    if (key.length() == 2) line += " " + std::to_string(key[1]);
    printLine(con, Text(line.c_str()));
  }
}

}  // namespace

int main(int argc, char** argv) {
  hosted::ProgramInfo info{"console_demo", usage, "console_demo 1.0"};
  const hosted::ParsedOptions parsed = hosted::parseOptions(info.name, argc, argv, 1);
  if (!parsed.error.empty()) return hosted::usageError(info.name, parsed.error);
  const hosted::Options& options = parsed.options;
  if (options.answer != hosted::Options::Answer::None) return hosted::answer(info, options.answer);
  return hosted::runHosted(info, demo);
}
