// The driftlog process: the log viewer on the hosted platform.
#include <cstdint>
#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <tuple>

#include "driftlog/driftlog.h"
#include "platform/hosted/batch/batch.h"
#include "platform/hosted/batch/drift.h"
#include "platform/hosted/batch/log_records.h"
#include "platform/hosted/hosted.h"
#include "platform/hosted/process/log_file.h"
#include "platform/hosted/process/options.h"

namespace {

// The text holds a bare percent sign ("95 % interval"), so it has to be printed as data and never
// handed to printf as a format. The exit statuses it promises are part of the interface, so a
// changed return value in run() or main() needs a change here too.
constexpr const char* usage =
    "Usage: driftlog [--follow] [LOG]\n"
    "   or: driftlog [--text | --csv | --summary | --intervals | --json | --chart]\n"
    "                [--since TIME] [--until TIME] [LOG | -]\n"
    "   or: driftlog [--help | --version]\n"
    "\n"
    "Shows LOG, a log of 27-byte records that the Driftfix clock corrector writes\n"
    "(any file, any name), or without LOG the DRIFTFIX.LOG of the current directory\n"
    "(the name is matched without regard to case). Each record is an entry of one\n"
    "or two rows that begins with its date and time: time and date sets with the\n"
    "clock's error, corrections, adjustments, start-ups and inactivity. The log is\n"
    "only read, never created or written. The viewer starts at the end of the log.\n"
    "\n"
    "Keys:\n"
    "  Up, Down          move one entry toward the start or the end of the log\n"
    "  PgUp, PgDn        the previous or the next page (pages share one entry)\n"
    "  Home, Ctrl+Home   the first page\n"
    "  End, Ctrl+End     the last page\n"
    "  Ctrl+L            draw the whole screen again\n"
    "  Esc               end\n"
    "\n"
    "  --follow    show records appended while the viewer runs: when the end of\n"
    "              the log is on the screen, the page moves on to the new end\n"
    "\n"
    "Terminal: the program needs an 80 x 25 terminal. When stdout is not a terminal\n"
    "nothing is drawn live; at the end the final screen is written to stdout as 25\n"
    "lines of text. Keys are read from stdin; the end of input counts as Esc.\n"
    "ESCDELAY: the milliseconds a lone Esc waits for the rest of a key (25).\n"
    "\n"
    "For scripts (no screen, no keys; LOG may be - for stdin, a pipe included):\n"
    "  --text      every entry as lines of text, first record to last, rows whole\n"
    "  --csv       every record as a CSV row (RFC 4180) of typed columns\n"
    "  --summary   a report of the clock: kinds, corrections, the drift in s/day\n"
    "              with its 95 % interval, warm and cool apart, by program\n"
    "  --intervals every interval between time sets as a CSV row, used or why not\n"
    "  --json      the summary's figures as one JSON object\n"
    "  --chart     an XHTML page of SVG charts: the error, drift and corrections\n"
    "  --since TIME, --until TIME   only the records from TIME on, or before it\n"
    "              (1993-05-17 or 1993-05-17T14:03, local time as logged)\n"
    "For example:\n"
    "  driftlog /mnt/dos/DRIFTFIX.LOG   the viewer on a log in another folder\n"
    "  driftlog --csv > drift.csv       a spreadsheet's or a script's table\n"
    "  mtype -i dos.img ::DRIFTFIX.LOG | driftlog --summary -\n"
    "                                   a log inside a DOS disk image\n"
    "  driftlog --chart > drift.html    the charts, for any browser\n"
    "\n"
    "  --help      this text        --version   the version\n"
    "\n"
    "Exit status: 0, also when the viewer finds no DRIFTFIX.LOG (its screen then\n"
    "says so); 1 when a LOG cannot be opened or read (the one-shot modes: any log),\n"
    "or the terminal cannot be used; 2 for a mistake on the command line.\n";

// Checks the command line before a log is opened or anything is drawn: parse errors first, then
// --help and --version, then options that do not fit the mode. After that a one-shot mode writes
// to stdout and returns, and only the viewer goes on to the end of the function. The value
// returned is the process's exit status.
int run(int argc, char** argv) {
  const std::string version = hosted::versionText("driftlog");
  const hosted::ProgramInfo info{"driftlog", usage, version.c_str()};
  const hosted::ParsedOptions parsed = hosted::parseOptions(info.name, argc, argv, 1);
  if (!parsed.error.empty()) return hosted::usageError(info.name, parsed.error);
  const hosted::Options& options = parsed.options;
  if (options.answer != hosted::Options::Answer::None) return hosted::answer(info, options.answer);
  // Empty means that no LOG was given, which is not the same as an empty name: the viewer then
  // looks for DRIFTFIX.LOG, while a given name is opened below.
  std::optional<std::string> operand;
  if (!options.operands.empty()) operand = options.operands.front();
  if (options.follow && options.mode != hosted::Mode::Viewer) {
    return hosted::usageError(info.name, "--follow is for the viewer, not a one-shot mode");
  }
  // The one-shot writers take only the output stream, so the operand, and the time window further
  // down, have to be set before the switch that calls them.
  hosted::setLogOperand(operand);
  if (options.since || options.until) {
    if (options.mode == hosted::Mode::Viewer)
      return hosted::usageError(info.name, "--since and --until are for the batch modes");
    // Either bound may stay empty, which leaves that side open. With only `--since 1993-05-17`,
    // the first pass fills since, the second finds no text for --until and skips it, and the
    // window starts on that day and has no end.
    std::optional<int64_t> since, until;
    for (const auto& [option, text, time] :
         {std::tuple{"--since", &options.since, &since}, {"--until", &options.until, &until}}) {
      if (!*text) continue;
      *time = hosted::parseTime(**text);
      // The option's name comes from the same row as its text, so a bad --until is not blamed on
      // --since. The window is not set at all when either time is invalid.
      if (!*time) {
        return hosted::usageError(info.name, std::string("invalid time for ") + option + ": '" +
                                                 **text + "' (YYYY-MM-DD or YYYY-MM-DDTHH:MM)");
      }
    }
    hosted::setRecordWindow(since, until);
  }
  // Each writer's result becomes the exit status directly. The viewer leaves the switch by the
  // default branch, so a new one-shot mode without a case here would open the viewer instead.
  switch (options.mode) {
    case hosted::Mode::Text:
      return hosted::writeLogText(stdout);
    case hosted::Mode::Csv:
      return hosted::writeLogCsv(stdout);
    case hosted::Mode::Summary:
      return hosted::writeDriftSummary(stdout);
    case hosted::Mode::Chart:
      return hosted::writeDriftChart(stdout);
    case hosted::Mode::Intervals:
      return hosted::writeDriftIntervals(stdout);
    case hosted::Mode::Json:
      return hosted::writeDriftJson(stdout);
    default:
      break;
  }
  // Only keys change the viewer's screen (and, with --follow, the log: its length is looked
  // at again at each wait for a key, which lasts at most a second).
  hosted::RunExtras extras{.untilChange = [] { return std::chrono::microseconds::max(); },
                           .endInPlace = true};
  if (operand) {
    // Tested only here because `-` is a valid LOG for the one-shot modes, and those have all
    // returned by now.
    if (*operand == "-") {
      return hosted::usageError(info.name,
                                "'-' is for the one-shot modes: the viewer reads keys from stdin");
    }
    // A named log is opened before anything is drawn, and the program's own name for its log
    // opens this file.
    std::string message;
    const std::optional<hosted::OpenedLog> log = hosted::openBatchLog(operand, message);
    if (!log) {
      std::fprintf(stderr, "%s\n", message.c_str());
      return 1;
    }
    // The name and the descriptor belong together: the viewer asks for its log by this name and
    // gets the file that is already open. Without an operand both keep their defaults.
    extras.boundName = "driftfix.log";
    extras.boundFd = log->fd;
  }
  return hosted::runHosted(
      info, options.follow ? driftlog::driftlogFollowing : driftlog::driftlogMain, extras);
}

}  // namespace

int main(int argc, char** argv) {
  hosted::openStandardDescriptors();
  try {
    // Memory can run out at many points inside run(), so it is caught once, here. The message is a
    // literal, so no string has to be built to report it.
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("driftlog: out of memory\n", stderr);
    return 1;
  }
}
