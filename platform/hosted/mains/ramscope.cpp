// The ramscope process: chooses what answers on the CMOS ports, then runs the viewer.
#include <sys/stat.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

#include "platform/hosted/batch/batch.h"
#include "platform/hosted/batch/cmos_fields.h"
#include "platform/hosted/batch/cmos_layout.h"
#include "platform/hosted/cmos/cmos_choice.h"
#include "platform/hosted/cmos/cmos_image.h"
#include "platform/hosted/cmos/hw_ports.h"
#include "platform/hosted/cmos/simulated_bus.h"
#include "platform/hosted/hosted.h"
#include "platform/hosted/process/options.h"
#include "platform/hosted/text/output.h"
#include "ramscope/ramscope.h"

namespace {

constexpr const char* usage =
    "Usage: ramscope [--dump | --fields [--layout FILE] | --save FILE | --help |\n"
    "                 --version]\n"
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
    "    file:PATH    the CMOS image in PATH (64, 128 or 256 bytes, as emulators\n"
    "                 and nvramtool -b keep it) as the RTC RAM: its clock frozen,\n"
    "                 the file read once and never written\n"
    "    file:PATH+mca  the same, and the simulated 82360SL-type RAM\n"
    "  ESCDELAY       the milliseconds a lone Esc waits for the rest of a key (25)\n"
    "\n"
    "Terminal: the program needs an 80 x 25 terminal. When stdout is not a terminal\n"
    "nothing is drawn live; at the end the final screen is written to stdout as 25\n"
    "lines of text. Keys are read from stdin; the end of input counts as Esc.\n"
    "\n"
    "Modes for scripts (each probes once, every register restored; no screen):\n"
    "  --dump          write the result lines, the RTC's date and time, and each\n"
    "                  RAM's registers in the grid's rows\n"
    "  --fields        write what the RTC RAM's bytes mean by the AT layout, as\n"
    "                  \"Name : value\" lines, and its checksum (10h-2Dh, 2Eh-2Fh)\n"
    "  --layout FILE   with --fields: decode by a layout in coreboot's format\n"
    "                  instead, each field as nvramtool -a prints it\n"
    "  --save FILE     write the RTC RAM's registers (128 or 64 bytes) into FILE,\n"
    "                  an image that file:FILE loads\n"
    "\n"
    "Examples:\n"
    "  RAMSCOPE_CMOS=file:bochs.cmos ramscope --fields    a Bochs cmosimage\n"
    "  sudo RAMSCOPE_CMOS=hw ramscope --save pc.cmos       the real chip's image\n"
    "  RAMSCOPE_CMOS=file:coreboot.cmos ramscope --fields --layout cmos.layout\n"
    "                                          an nvramtool -b dump and its layout\n";

// A value from the environment as a message may show it: quoted, printable ASCII, the rest
// escaped, cut after 32 characters.
std::string quoted(const char* value) {
  std::string shown = "\"";
  int count = 0;
  // Reading through unsigned char keeps bytes from 0x80 up positive, so that they fail the
  // printable test and print as two hex digits: a byte C9 becomes \xC9, not a sign-extended
  // number.
  for (const unsigned char* c = reinterpret_cast<const unsigned char*>(value); *c != 0; ++c) {
    // Counts bytes of the input, not of the result, so an escape counts once. The 33rd byte ends
    // the loop: a value of exactly 32 bytes is shown whole, while a longer one gets its first 32,
    // a closing quote and three dots.
    if (++count > 32) return shown + "\"...";
    // Quote and backslash are escaped as well, or they could not be told from the quoting itself:
    // a"b is shown as "a\"b".
    if (*c == '"' || *c == '\\') {
      shown += '\\';
      shown += static_cast<char>(*c);
    } else if (*c >= 0x20 && *c < 0x7f) {
      shown += static_cast<char>(*c);
    } else {
      // Backslash, x, two digits and the terminating zero make exactly five.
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

// The closing note after a run on a CMOS image.
void noteImage(bool mca) {
  std::fprintf(stderr, "ramscope: the RTC RAM was a CMOS image, its clock frozen.\n");
  if (mca) std::fprintf(stderr, "ramscope: the 82360SL-type RAM was simulated (+mca).\n");
  std::fprintf(stderr, "ramscope: RAMSCOPE_CMOS=hw reads this machine's real ports (as root).\n");
}

// What answered on the ports, for the closing note: a simulated choice, an image, or the real
// ports (no note).
struct Source {
  // At most one of simulated and image is filled: main sets image from the environment, or
  // simulated when it builds a bus from a named choice. With the real ports both stay empty and
  // note() prints nothing.
  std::optional<hosted::CmosChoice> simulated;
  std::optional<hosted::CmosImageChoice> image;
  // The image as loaded, empty without one. It is kept beside the bus because writeFields needs
  // the second half of a 256-byte image, which the probed registers do not include.
  std::vector<uint8_t> imageBytes;

  void note() const {
    if (image) {
      noteImage(image->mca);
    } else if (simulated) {
      noteSimulated(*simulated);
    }
  }
};

// Writes `text` on stdout, then the closing note; a closed pipe is not reported.
int writeText(const std::string& text, const Source& source, const char* what) {
  const bool written = hosted::writeOut(text);
  // Saved at once, because the note's own output on stderr can change errno before the failure is
  // reported.
  const int error = errno;
  source.note();
  // A reader that closes the pipe early, as `ramscope --dump | head -1` may, is no failure: EPIPE
  // still ends with 0.
  if (!written && error != EPIPE) {
    std::fprintf(stderr, "ramscope: cannot write the %s: %s\n", what, std::strerror(error));
    return 1;
  }
  return 0;
}

// ramscope --dump: the probes and registers once, then the closing note.
int writeDump(console::PortBus& bus, const Source& source) {
  return writeText(hosted::cmosDump(bus, hosted::hostClock()), source, "dump");
}

// The registers after the probe, or a message and nothing when no RTC RAM answered.
std::vector<uint8_t> rtcRegisters(console::PortBus& bus, const Source& source) {
  std::vector<uint8_t> registers = hosted::probedRtcRegisters(bus, hosted::hostClock());
  // The note is printed here on failure because the callers return at once on an empty result; on
  // success they print it themselves later. Either way it appears once.
  if (registers.empty()) {
    source.note();
    std::fprintf(stderr, "ramscope: no CMOS RTC RAM answered on ports 70h/71h.\n");
  }
  return registers;
}

// ramscope --fields [--layout FILE]: what the bytes mean, then the closing note.
int writeFields(console::PortBus& bus, const Source& source,
                const std::optional<hosted::CmosLayout>& layout, const std::string& layoutPath) {
  std::vector<uint8_t> bytes = rtcRegisters(bus, source);
  if (bytes.empty()) return 1;
  // The second bank of a 256-byte image: only the layout decoder reads it.
  if (source.imageBytes.size() == 256) {
    // The upper half goes in behind the 128 probed registers, so that byte 128 of the image is
    // also index 128 here and a layout's offsets into the second bank hold.
    bytes.insert(bytes.end(), source.imageBytes.begin() + 128, source.imageBytes.end());
  }
  std::string text;
  std::vector<std::string> beyond;
  if (!layout) {
    for (const std::string& line : hosted::atFields(bytes))
      text += line + "\n";
  } else {
    const hosted::LayoutReading reading = hosted::readLayout(*layout, bytes);
    for (const std::string& line : reading.lines)
      text += line + "\n";
    // Only stored is tested before both values are dereferenced, so readLayout has to fill
    // computed whenever it fills stored.
    if (reading.stored)
      text += hosted::checksumLine("Checksum", *reading.stored, *reading.computed) + "\n";
    beyond = reading.beyond;
  }
  const int status = writeText(text, source, "fields");
  for (const std::string& sentence : beyond)
    std::fprintf(stderr, "ramscope: %s:%s\n", layoutPath.c_str(), sentence.c_str());
  // A failed write keeps its own status. After a good write a single sentence in beyond is enough
  // for 1, although the fields that could be read are already on stdout; with none the result is
  // 0.
  return status != 0 || beyond.empty() ? status : 1;
}

// ramscope --save FILE: the RTC RAM's registers after the probe, into FILE.
int saveImage(console::PortBus& bus, const Source& source, const std::string& path) {
  // The image shown is never written, not even through another name for it.
  struct stat target {
  }, shown{};
  // stat follows symbolic links, and device and inode together identify a file whatever it is
  // called, so a link to the image is caught as well as its own path. If either stat fails, for
  // instance because the target does not exist yet, the two cannot be compared and the save goes
  // on.
  if (source.image && ::stat(path.c_str(), &target) == 0 &&
      ::stat(source.image->path.c_str(), &shown) == 0 && target.st_dev == shown.st_dev &&
      target.st_ino == shown.st_ino) {
    std::fprintf(stderr, "ramscope: %s: is the CMOS image shown; not saved over it\n",
                 path.c_str());
    return 1;
  }
  // Saves the registers as probed, not imageBytes, so the second half of a 256-byte image is not
  // part of the saved file.
  const std::vector<uint8_t> bytes = rtcRegisters(bus, source);
  if (bytes.empty()) return 1;
  std::string reason;
  const bool saved = hosted::saveCmosImage(path, bytes, reason);
  source.note();
  if (!saved) {
    std::fprintf(stderr, "ramscope: %s: cannot save: %s\n", path.c_str(), reason.c_str());
    return 1;
  }
  return 0;
}

// Reads and parses the layout file; a message and nothing when it cannot.
std::optional<hosted::CmosLayout> loadLayout(const std::string& path) {
  struct stat info {};
  // Refuses directories, devices and pipes before the open: opening a FIFO for reading would wait
  // for a writer, and a device may have no end. A path that stat cannot reach passes on to the
  // open below, which reports the reason.
  if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    std::fprintf(stderr, "ramscope: %s: not a regular file\n", path.c_str());
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "ramscope: %s: %s\n", path.c_str(), std::strerror(errno));
    return std::nullopt;
  }
  // A layout is a page of text; a megabyte is none.
  std::string text;
  // The size is fixed before reading, so a huge file costs no more than these 1048576 bytes. A
  // shorter file makes read() stop at its end and set eofbit and failbit, which is the normal case
  // here; hence the test for bad() alone, where testing the stream itself would refuse every
  // ordinary layout.
  text.resize(1 << 20);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (in.bad()) {
    std::fprintf(stderr, "ramscope: %s: cannot be read\n", path.c_str());
    return std::nullopt;
  }
  // A full buffer means a file of a megabyte or more; with anything less the end was reached and
  // gcount is the file's length.
  if (in.gcount() == static_cast<std::streamsize>(text.size())) {
    std::fprintf(stderr, "ramscope: %s: over a megabyte, not a CMOS layout\n", path.c_str());
    return std::nullopt;
  }
  text.resize(static_cast<size_t>(in.gcount()));
  hosted::LayoutError error;
  std::optional<hosted::CmosLayout> layout = hosted::parseCmosLayout(text, error);
  if (!layout) {
    // Only a positive line number is printed, in the path:line: form; otherwise the error is shown
    // for the file as a whole.
    if (error.line > 0) {
      std::fprintf(stderr, "ramscope: %s:%d: %s\n", path.c_str(), error.line, error.what.c_str());
    } else {
      std::fprintf(stderr, "ramscope: %s: %s\n", path.c_str(), error.what.c_str());
    }
  }
  return layout;
}

}  // namespace

// Checks the options, then the environment, then the image and layout files, and builds a bus only
// after all of these, so that a mistake in them ends the program before a port is probed. A bad
// environment value, image or layout ends with 2; real ports that cannot be acquired end with 1.
int main(int argc, char** argv) {
  hosted::openStandardDescriptors();
  const std::string version = hosted::versionText("ramscope");
  const hosted::ProgramInfo info{"ramscope", usage, version.c_str()};
  const hosted::ParsedOptions parsed = hosted::parseOptions(info.name, argc, argv);
  if (!parsed.error.empty()) return hosted::usageError(info.name, parsed.error);
  const hosted::Options& options = parsed.options;
  // --help and --version answer whatever the environment holds; no port is touched.
  if (options.answer != hosted::Options::Answer::None) return hosted::answer(info, options.answer);

  if (options.layout && options.mode != hosted::Mode::Fields) {
    return hosted::usageError(info.name, "--layout is read by --fields only");
  }
  if (options.mode == hosted::Mode::Save && options.modeValue.empty()) {
    return hosted::usageError(info.name, "--save needs a file name");
  }

  const char* value = std::getenv("RAMSCOPE_CMOS");
  Source source;
  source.image = hosted::parseCmosImageChoice(value);
  // With an image the choice is only a filler that passes the check below: the image is tested
  // first when the bus is built, and source.simulated stays empty. An empty choice is thus left to
  // mean an unknown value.
  const std::optional<hosted::CmosChoice> choice =
      source.image ? std::optional<hosted::CmosChoice>(hosted::CmosChoice::At128)
                   : hosted::parseCmosChoice(value);
  if (!choice) {
    std::fprintf(stderr,
                 "ramscope: RAMSCOPE_CMOS=%s is not known.\n"
                 "ramscope: accepted values: %s,\n"
                 "ramscope: file:PATH and file:PATH+mca (a CMOS image of 64, 128 or 256 bytes).\n"
                 "ramscope: unset or empty means at128+mca.\n",
                 quoted(value).c_str(), hosted::acceptedCmosValues);
    return 2;
  }
  if (source.image) {
    if (source.image->path.empty()) {
      std::fprintf(stderr, "ramscope: RAMSCOPE_CMOS=file: names no file (file:PATH).\n");
      return 2;
    }
    std::string reason;
    std::optional<std::vector<uint8_t>> bytes = hosted::loadCmosImage(source.image->path, reason);
    if (!bytes) {
      std::fprintf(stderr, "ramscope: %s: %s\n", source.image->path.c_str(), reason.c_str());
      return 2;
    }
    source.imageBytes = std::move(*bytes);
  }
  std::optional<hosted::CmosLayout> layout;
  if (options.layout) {
    layout = loadLayout(*options.layout);
    if (!layout) return 2;
  }

  // At most one of the two is constructed, in place, and bus points to it. Both live in main's
  // frame because the viewer's callback uses that pointer for the whole run.
  std::optional<hosted::SimulatedBus> simulated;
  std::optional<hosted::HardwareBus> hardware;
  console::PortBus* bus = nullptr;
  if (source.image) {
    bus = &simulated.emplace(source.imageBytes, source.image->mca);
  } else if (*choice == hosted::CmosChoice::Hardware) {
    std::string message;
    // The ports have to be acquired before the HardwareBus is built. A refusal ends the program;
    // there is no fall-back to the simulated chips.
    if (!hosted::HardwareBus::acquire(message)) {
      std::fprintf(stderr, "%s\n", message.c_str());
      return 1;
    }
    bus = &hardware.emplace();
  } else {
    bus = &simulated.emplace(*choice);
    source.simulated = choice;
  }

  switch (options.mode) {
    case hosted::Mode::Dump:
      return writeDump(*bus, source);
    case hosted::Mode::Fields:
      return writeFields(*bus, source, layout, options.layout.value_or(""));
    case hosted::Mode::Save:
      return saveImage(*bus, source, options.modeValue);
    default: {
      hosted::RunExtras extras;
      extras.endInPlace = true;
      extras.afterEnd = [&source] { source.note(); };
      // The simulated clock's next second is the next change on the screen; an image's clock
      // stands still; the real chip's is not known, so it is looked at every 10 ms.
      if (source.image) {
        extras.untilChange = [] { return std::chrono::microseconds::max(); };
      } else if (simulated && simulated->rtc() != nullptr) {
        // Captures a pointer to the chip, which belongs to simulated and so outlives the run. With
        // `mca` or `none` there is no simulated clock, and untilChange keeps its default, as it
        // does for the real ports.
        extras.untilChange = [rtc = simulated->rtc()] {
          return std::chrono::microseconds(rtc->microsUntilUpdate());
        };
      }
      return hosted::runHosted(
          info, [bus](console::Console& con) { ramscope::ramscopeMain(con, *bus); }, extras);
    }
  }
}
