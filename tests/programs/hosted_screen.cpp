// The hosted screen that a DOS run is compared with: runs a program in-process on the scripted
// platform and writes its final screen as the DOS screen copier does (4000 bytes of code and
// attribute per cell, then the cursor's row and column from 1).
//
//   hosted_screen driftlog OUT [--start FILE] KEY...   in the folder of DRIFTFIX.LOG
//   hosted_screen ramscope-none OUT                    nothing answers on the CMOS ports
//
// KEY names a key: Up, Down, PgUp, PgDn, Home, End, CtrlHome, CtrlEnd, F1, CtrlPgUp, Esc, Enter
// (the grey keys, GreyUp and the like, read the same), or Char:N for the character code N.
// --start FILE: the console starts from this screen (as written to OUT), as on DOS.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "console/screen.h"
#include "driftlog/driftlog.h"
#include "platform/hosted/cmos/simulated_bus.h"
#include "ramscope/ramscope.h"
#include "tests/support/test_platform.h"

namespace {

using testing_support::TestPlatform;

[[noreturn]] void usage(const std::string& why) {
  std::fprintf(stderr, "hosted_screen: %s\n", why.c_str());
  std::exit(2);
}

std::string reading(std::string name) {
  static const std::map<std::string, int> scanCodes = {
      {"Home", 71}, {"Up", 72},       {"PgUp", 73},      {"End", 79}, {"Down", 80},
      {"PgDn", 81}, {"CtrlEnd", 117}, {"CtrlHome", 119}, {"F1", 59},  {"CtrlPgUp", 132},
  };
  if (name == "Esc") return "\x1b";
  if (name == "Enter") return "\r";
  if (name.rfind("Char:", 0) == 0)
    return std::string(1, static_cast<char>(std::stoi(name.substr(5))));
  if (name.rfind("Grey", 0) == 0) name = name.substr(4);
  auto it = scanCodes.find(name);
  if (it == scanCodes.end()) usage("unknown key " + name);
  return TestPlatform::extended(it->second);
}

void startFromFile(TestPlatform& tp, const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  if (bytes.size() != 4002) usage(path + " is not a screen of 4002 bytes");
  std::array<console::Cell, 2000> cells;
  for (size_t i = 0; i < cells.size(); ++i) {
    cells[i] = console::Cell{static_cast<console::Byte>(bytes[2 * i]),
                             static_cast<console::Byte>(bytes[2 * i + 1])};
  }
  tp.startFrom(cells, static_cast<unsigned char>(bytes[4000]),
               static_cast<unsigned char>(bytes[4001]));
}

void writeScreen(const TestPlatform& tp, const std::string& path) {
  std::string out;
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) {
      const console::Cell cell = console::cellAt(tp.con, r, c);
      out += static_cast<char>(cell.code);
      out += static_cast<char>(cell.attribute);
    }
  }
  out += static_cast<char>(tp.cursorRowShown);
  out += static_cast<char>(tp.cursorColumnShown);
  std::ofstream file(path, std::ios::binary);
  file << out;
  if (!file.flush()) usage("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) usage("usage: hosted_screen driftlog|ramscope-none OUT [--start FILE] KEY...");
  const std::string program = argv[1], out = argv[2];
  TestPlatform tp;
  int first = 3;
  if (argc > 4 && std::strcmp(argv[3], "--start") == 0) {
    startFromFile(tp, argv[4]);
    first = 5;
  }
  for (int i = first; i < argc; ++i)
    tp.pushKey(reading(argv[i]));
  if (program == "driftlog") {
    tp.run(driftlog::driftlogMain);
  } else if (program == "ramscope-none") {
    hosted::SimulatedBus bus(hosted::CmosChoice::None);
    tp.run([&bus](console::Console& con) { ramscope::ramscopeMain(con, bus); });
  } else {
    usage("unknown program " + program);
  }
  writeScreen(tp, out);
  return 0;
}
