// The ramscope process: chooses what answers on the CMOS ports, then runs the viewer.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/hosted/hosted.h"
#include "platform/hosted/hw_ports.h"
#include "platform/hosted/port_select.h"
#include "ramscope/ramscope.h"

namespace {

constexpr const char* usage =
    "Usage: ramscope [--help | --version]\n"
    "\n"
    "Shows the machine's CMOS RAMs: it probes for an RTC CMOS RAM (ports 70h/71h, 64 or 128\n"
    "registers) and an 82360SL-type CMOS RAM (ports 74h/76h, 128 registers) by writing test\n"
    "values and restoring them, reports both on the first two rows, shows the RTC's date and\n"
    "time live, and shows the registers of one RAM as a hexadecimal grid that changes as the\n"
    "values change.\n"
    "\n"
    "Keys:\n"
    "  Esc        end\n"
    "  any other  switch the grid between the two RAMs (with one RAM: end)\n"
    "\n"
    "Environment:\n"
    "  RAMSCOPE_CMOS  what answers on the CMOS ports:\n"
    "    at128+mca  (the default when unset or empty) a simulated 128-register RTC RAM and a\n"
    "               simulated 82360SL-type RAM\n"
    "    at128, at64, at64+mca, mca\n"
    "               the simulated RTC with 128 or 64 registers, with or without the\n"
    "               82360SL-type RAM, or that RAM alone\n"
    "    none       nothing answers (reads give FFh)\n"
    "    hw         this machine's real ports (Linux on x86, as root); see ramscope(1)\n"
    "               for what this can and cannot protect against\n"
    "\n"
    "Terminal: the program needs an 80 x 25 terminal. When stdout is not a terminal nothing\n"
    "is drawn live; at the end the final screen is written to stdout as 25 lines of text.\n"
    "Keys are read from stdin; the end of input counts as Esc.\n";

}  // namespace

int main(int argc, char** argv) {
  bool infoOnly = false;
  for (int i = 1; i < argc; ++i) {
    // Looked for at every position before the environment is judged; the match is exact, so
    // --helpful leaves infoOnly false.
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "--version") == 0) {
      infoOnly = true;
    }
  }
  const char* value = std::getenv("RAMSCOPE_CMOS");
  std::optional<hosted::CmosChoice> choice = hosted::parseCmosChoice(value);
  if (!choice) {
    if (!infoOnly) {
      // value cannot be null here, since parseCmosChoice gives at128+mca for null, so %s gets a
      // real string. Exit status 2 marks a refused value, 1 refused ports.
      std::fprintf(stderr,
                   "ramscope: RAMSCOPE_CMOS=%s is not known; accepted values: %s (unset or "
                   "empty means at128+mca)\n",
                   value, hosted::acceptedCmosValues);
      return 2;
    }
    // --help and --version answer whatever the environment holds; no port is touched.
    choice = hosted::CmosChoice::At128Mca;
  }

  // Both buses live in main's frame and just one is constructed. bus points into that optional, so
  // it must not be reset or emplaced again before runHosted returns.
  std::optional<hosted::SimulatedBus> simulated;
  std::optional<hosted::HardwareBus> hardware;
  console::PortBus* bus = nullptr;
  if (*choice == hosted::CmosChoice::Hardware) {
    std::string message;
    // The order of the test matters: with --help or --version acquire is not called, so
    // RAMSCOPE_CMOS=hw needs no root for them.
    if (!infoOnly && !hosted::HardwareBus::acquire(message)) {
      std::fprintf(stderr, "%s\n", message.c_str());
      return 1;
    }
    bus = &hardware.emplace();
  } else {
    bus = &simulated.emplace(*choice);
  }

  const hosted::ProgramInfo info{"ramscope", usage, "2.58"};
  // Copied into a string because %s below needs a terminating zero, which a string_view does not
  // promise.
  const std::string name(hosted::cmosChoiceName(*choice));
  // The first callable holds a copy of the bus pointer, the second refers to main's locals; both
  // work during the call because those locals are destroyed after runHosted has returned.
  return hosted::runHosted(
      argc, argv, info, [bus](console::Console& con) { ramscope::ramscopeMain(con, *bus); },
      [&]() {
        // simulated is also engaged for the choice none, so the note is printed then too, with
        // none as the name; with hw it is empty and nothing is printed.
        if (simulated) {
          std::fprintf(stderr,
                       "ramscope: the CMOS RAMs shown were simulated (RAMSCOPE_CMOS=%s); "
                       "RAMSCOPE_CMOS=hw reads this machine's real ports (as root).\n",
                       name.c_str());
        }
      });
}
