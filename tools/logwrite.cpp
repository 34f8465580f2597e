// logwrite: writes a DRIFTFIX.LOG from a readable description (see log_description.h).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/hosted/process/options.h"
#include "tools/log_description.h"

namespace {

// Turns a textual description into binary log records in one pass: the arguments are checked
// first, then the whole description is read into memory, converted, and written out. The output is
// opened only after the conversion has succeeded, so a wrong description leaves an existing log
// untouched. Messages go to stderr, which keeps stdout clean for the records, and main returns the
// exit status that the failing step calls for.
constexpr const char* usage =
    "Usage: logwrite [--repeat N] [DESCRIPTION [LOG]]\n"
    "  or:  logwrite --help | --version\n"
    "\n"
    "Reads a description of DRIFTFIX.LOG records (one a line; \"-\" or none: stdin)\n"
    "and writes the 27-byte records to LOG (\"-\" or none: stdout). With --repeat N\n"
    "the described records are written again and again until the log holds N\n"
    "records (0 to 2147483647).\n"
    "\n"
    "A line: 1993-05-17 14:03:22.45 KIND FIELD=VALUE ...\n"
    "  KIND: init, cool, warm, startup, timeset, dateset, normalize, killed,\n"
    "        disabled, enabled, or kind=N\n"
    "  FIELD: long a b c name (\\xHH escapes, \\s a blank), year month day hour\n"
    "         minute second hundredths (raw time-stamp bytes)\n"
    "  Numbers: decimal, or hexadecimal after 0x; each within its field's range.\n"
    "Other lines: raw HEX (one record, 54 hex digits), bytes HEX (appended as they\n"
    "are), # comments.\n"
    "\n"
    "Exit status 0; 1 when the description is wrong or a file cannot be read or\n"
    "written; 2 for a mistake on the command line.\n";

// The most records a log can hold that the viewer can number (32-bit record numbers).
constexpr long long mostRecords = 2147483647;

// Reads the description from `in` ("-": stdin) into `description`; false, with a message on
// stderr, when it cannot be read.
bool readDescription(const std::string& in, std::string& description) {
  if (in == "-") {
    description.assign(std::istreambuf_iterator<char>(std::cin), {});
    return true;
  }
  // Cleared first because a stream need not set errno when it fails to open; a value left from an
  // earlier call would otherwise be reported as the cause.
  errno = 0;
  std::ifstream file(in, std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "logwrite: %s: %s\n", in.c_str(),
                 errno != 0 ? std::strerror(errno) : "cannot be read");
    return false;
  }
  description.assign(std::istreambuf_iterator<char>(file), {});
  return true;
}

// Writes the records of `log` to `out` ("-": stdout), again and again up to `repeat` records
// when it is not negative; the exit status.
int writeLog(const std::string& out, const std::string& log, long long repeat) {
  // Declared outside the branch because sink may point to it until the function returns.
  std::ofstream file;
  std::ostream* sink = &std::cout;
  if (out != "-") {
    errno = 0;
    file.open(out, std::ios::binary | std::ios::trunc);
    if (!file) {
      std::fprintf(stderr, "logwrite: %s: %s\n", out.c_str(),
                   errno != 0 ? std::strerror(errno) : "cannot be written");
      return 1;
    }
    sink = &file;
  }
  errno = 0;
  if (repeat < 0) {
    sink->write(log.data(), static_cast<std::streamsize>(log.size()));
  } else {
    // Whole records only: bytes after the last full record are left out when repeating, while the
    // branch above writes them too. The caller must pass at least one full record, since with
    // records at 0 the loop would never advance.
    const long long records = static_cast<long long>(log.size() / driftlog::recordLength);
    for (long long n = 0; n < repeat && *sink; n += records) {
      // The last round is cut to what is still owed. With 3 records and a repeat of 7, the rounds
      // take 3, 3 and 1; with a repeat of 0 nothing is written, though a named log is still
      // created or emptied.
      const long long take = repeat - n < records ? repeat - n : records;
      sink->write(log.data(), static_cast<std::streamsize>(take * driftlog::recordLength));
    }
  }
  // Pushes buffered bytes out now, so that a full disk, say, shows up in the check below and not
  // after the status has been chosen.
  sink->flush();
  if (!*sink) {
    std::fprintf(stderr, "logwrite: %s: %s\n", out == "-" ? "stdout" : out.c_str(),
                 errno != 0 ? std::strerror(errno) : "the write failed");
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string version = hosted::versionText("logwrite");
  // Takes a pointer into version, so that string has to stay alive and unchanged while info is in
  // use.
  const hosted::ProgramInfo info{"logwrite", usage, version.c_str()};
  const hosted::ParsedOptions parsed = hosted::parseOptions(info.name, argc, argv, 2);
  // Tested before the answer, so a command-line mistake wins over --help or --version.
  if (!parsed.error.empty()) return hosted::usageError(info.name, parsed.error);
  const hosted::Options& options = parsed.options;
  if (options.answer != hosted::Options::Answer::None) return hosted::answer(info, options.answer);
  // Negative stands for no --repeat; accepted counts start at 0, so the two cannot be confused.
  long long repeat = -1;
  if (options.repeat) {
    const std::optional<long long> count =
        logwrite::detail::wholeNumber(*options.repeat, 0, mostRecords);
    if (!count) {
      return hosted::usageError(info.name, "bad count for --repeat: \"" + *options.repeat +
                                               "\" (0 to " + std::to_string(mostRecords) + ")");
    }
    repeat = *count;
  }
  const std::string in = options.operands.size() > 0 ? options.operands[0] : "-";
  const std::string out = options.operands.size() > 1 ? options.operands[1] : "-";

  std::string description;
  if (!readDescription(in, description)) return 1;
  std::string log;
  try {
    log = logwrite::logFromDescription(description);
  } catch (const std::runtime_error& e) {
    std::fprintf(stderr, "logwrite: %s: %s\n", in == "-" ? "stdin" : in.c_str(), e.what());
    return 1;
  }
  // Guards the division into records in writeLog, and applies to a repeat of 0 as well. Without
  // --repeat an empty log is allowed.
  if (repeat >= 0 && log.size() < driftlog::recordLength) {
    std::fprintf(stderr, "logwrite: --repeat needs at least one record\n");
    return 1;
  }
  return writeLog(out, log, repeat);
}
