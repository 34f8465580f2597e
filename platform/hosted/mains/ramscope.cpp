// The ramscope process: chooses what answers on the CMOS ports, then runs the viewer.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/hosted/batch/batch.h"
#include "platform/hosted/cmos/cmos_choice.h"
#include "platform/hosted/cmos/hw_ports.h"
#include "platform/hosted/cmos/simulated_bus.h"
#include "platform/hosted/process/hosted.h"
#include "platform/hosted/process/options.h"
#include "platform/hosted/terminal/screen_text.h"
#include "ramscope/ramscope.h"

namespace {

constexpr const char* usage =
    "Usage: ramscope [--dump | --help | --version]\n"
    "\n"
    "Shows the machine's CMOS RAMs: it probes for an RTC CMOS RAM (ports 70h/71h,\n"
    "64 or 128 registers) and an 82360SL-type CMOS RAM (ports 74h/76h, 128\n"
    "registers) by writing test values and restoring them, reports both on the\n"
    "first two rows, shows the RTC's date and time live, and shows the registers of\n"
    "one RAM as a hexadecimal grid that changes as the values change.\n"
    "\n"
    "Keys:\n"
    "  Esc        end\n"
    "  any other  switch the grid between the two RAMs (with one RAM: end)\n"
    "\n"
    "Environment:\n"
    "  RAMSCOPE_CMOS  what answers on the CMOS ports:\n"
    "    at128+mca    (the default when unset or empty) a simulated 128-register\n"
    "                 RTC RAM and a simulated 82360SL-type RAM\n"
    "    at128, at64, at64+mca, mca\n"
    "                 the simulated RTC with 128 or 64 registers, with or without\n"
    "                 the 82360SL-type RAM, or that RAM alone\n"
    "    none         nothing answers (reads give FFh)\n"
    "    hw           this machine's real ports (Linux on x86, as root); see\n"
    "                 ramscope(1) for what this can and cannot protect against\n"
    "  ESCDELAY       the milliseconds a lone Esc waits for the rest of a key (25)\n"
    "\n"
    "Terminal: the program needs an 80 x 25 terminal. When stdout is not a terminal\n"
    "nothing is drawn live; at the end the final screen is written to stdout as 25\n"
    "lines of text. Keys are read from stdin; the end of input counts as Esc.\n"
    "\n"
    "--dump: probe once (every register restored) and write the result lines, the\n"
    "RTC's date and time, and each RAM's registers in the grid's rows; no screen.\n";

// A value from the environment as a message may show it: quoted, printable ASCII, the rest
// escaped, cut after 32 characters.
std::string quoted(const char* value) {
  std::string shown = "\"";
  int count = 0;
  for (const unsigned char* c = reinterpret_cast<const unsigned char*>(value); *c != 0; ++c) {
    if (++count > 32) return shown + "\"...";
    if (*c == '"' || *c == '\\') {
      shown += '\\';
      shown += static_cast<char>(*c);
    } else if (*c >= 0x20 && *c < 0x7f) {
      shown += static_cast<char>(*c);
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", *c);
      shown += escaped;
    }
  }
  return shown + "\"";
}

// The closing note after a run on simulated ports: what answered, and how to reach the real.
void noteSimulated(hosted::CmosChoice choice) {
  const std::string name(hosted::cmosChoiceName(choice));
  switch (choice) {
    case hosted::CmosChoice::None:
      std::fprintf(stderr, "ramscope: no CMOS RAM answered (RAMSCOPE_CMOS=none: empty ports).\n");
      break;
    case hosted::CmosChoice::At128Mca:
    case hosted::CmosChoice::At64Mca:
      std::fprintf(stderr, "ramscope: simulated CMOS RAMs answered (RAMSCOPE_CMOS=%s).\n",
                   name.c_str());
      break;
    default:
      std::fprintf(stderr, "ramscope: a simulated CMOS RAM answered (RAMSCOPE_CMOS=%s).\n",
                   name.c_str());
      break;
  }
  std::fprintf(stderr, "ramscope: RAMSCOPE_CMOS=hw reads this machine's real ports (as root).\n");
}

// ramscope --dump: the probes and registers once, then the closing note.
int writeDump(console::PortBus& bus, std::optional<hosted::CmosChoice> simulated) {
  const std::string dump = hosted::cmosDump(bus, hosted::hostClock());
  const bool written = hosted::writeOut(dump);
  const int error = errno;
  if (simulated) noteSimulated(*simulated);
  if (!written && error != EPIPE) {
    std::fprintf(stderr, "ramscope: cannot write the dump: %s\n", std::strerror(error));
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  hosted::openStandardDescriptors();
  const std::string version = hosted::versionText("ramscope");
  const hosted::ProgramInfo info{"ramscope", usage, version.c_str()};
  const hosted::ParsedOptions parsed = hosted::parseOptions(info.name, argc, argv);
  if (!parsed.error.empty()) return hosted::usageError(info.name, parsed.error);
  const hosted::Options& options = parsed.options;
  // --help and --version answer whatever the environment holds; no port is touched.
  if (options.answer != hosted::Options::Answer::None) return hosted::answer(info, options.answer);

  const char* value = std::getenv("RAMSCOPE_CMOS");
  const std::optional<hosted::CmosChoice> choice = hosted::parseCmosChoice(value);
  if (!choice) {
    std::fprintf(stderr,
                 "ramscope: RAMSCOPE_CMOS=%s is not known.\n"
                 "ramscope: accepted values: %s\n"
                 "ramscope: unset or empty means at128+mca.\n",
                 quoted(value).c_str(), hosted::acceptedCmosValues);
    return 2;
  }

  std::optional<hosted::SimulatedBus> simulated;
  std::optional<hosted::HardwareBus> hardware;
  console::PortBus* bus = nullptr;
  if (*choice == hosted::CmosChoice::Hardware) {
    std::string message;
    if (!hosted::HardwareBus::acquire(message)) {
      std::fprintf(stderr, "%s\n", message.c_str());
      return 1;
    }
    bus = &hardware.emplace();
  } else {
    bus = &simulated.emplace(*choice);
  }
  const std::optional<hosted::CmosChoice> simulatedChoice =
      simulated ? choice : std::optional<hosted::CmosChoice>();

  switch (options.mode) {
    case hosted::Mode::Dump:
      return writeDump(*bus, simulatedChoice);
    case hosted::Mode::Fields:
    case hosted::Mode::Save:
      return hosted::usageError(info.name, "this mode is not built yet");
    default: {
      hosted::RunExtras extras;
      extras.endInPlace = true;
      extras.afterEnd = [&] {
        if (simulatedChoice) noteSimulated(*simulatedChoice);
      };
      // The simulated clock's next second is the next change on the screen; the real chip's is
      // not known, so it is looked at every 10 ms.
      if (simulated && simulated->rtc() != nullptr) {
        extras.untilChange = [rtc = simulated->rtc()] {
          return std::chrono::microseconds(rtc->microsUntilUpdate());
        };
      }
      return hosted::runHosted(
          info, [bus](console::Console& con) { ramscope::ramscopeMain(con, *bus); }, extras);
    }
  }
}
