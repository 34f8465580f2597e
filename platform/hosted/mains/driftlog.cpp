// The driftlog process: the log viewer on the hosted platform.
#include <cstdio>
#include <string>

#include "driftlog/driftlog.h"
#include "platform/hosted/batch/batch.h"
#include "platform/hosted/process/hosted.h"
#include "platform/hosted/process/options.h"

namespace {

constexpr const char* usage =
    "Usage: driftlog [--text | --csv | --summary | --chart | --help | --version]\n"
    "\n"
    "Shows DRIFTFIX.LOG, the log of 27-byte records that the Driftfix clock\n"
    "corrector writes, from the current directory (the name is matched without\n"
    "regard to case). Each record is an entry of one or two rows that begins with\n"
    "its date and time: time and date sets with the clock's error, corrections,\n"
    "adjustments, start-ups and inactivity. The log is only read, never created or\n"
    "written. The viewer starts at the end of the log.\n"
    "\n"
    "Keys:\n"
    "  Up, Down          move one entry toward the start or the end of the log\n"
    "  PgUp, PgDn        the previous or the next page (pages share one entry)\n"
    "  Home, Ctrl+Home   the first page\n"
    "  End, Ctrl+End     the last page\n"
    "  Esc               end\n"
    "\n"
    "Terminal: the program needs an 80 x 25 terminal. When stdout is not a terminal\n"
    "nothing is drawn live; at the end the final screen is written to stdout as 25\n"
    "lines of text. Keys are read from stdin; the end of input counts as Esc.\n"
    "ESCDELAY: the milliseconds a lone Esc waits for the rest of a key (25).\n"
    "\n"
    "For scripts (no screen, no keys; a missing log then gives status 1):\n"
    "  --text      every entry as lines of text, first record to last, rows whole\n"
    "  --csv       every record as a CSV row (RFC 4180) of typed columns\n"
    "  --summary   a report of the clock: kinds, corrections, the drift in s/day\n"
    "  --chart     an XHTML page of SVG charts: the error, drift and corrections\n"
    "For example:\n"
    "  driftlog --csv > drift.csv       a spreadsheet's or a script's table\n"
    "  driftlog --summary               how the clock is doing, on the terminal\n"
    "  driftlog --chart > drift.html    the charts, for any browser\n"
    "\n"
    "Exit status 0, also when DRIFTFIX.LOG is missing (the screen then says so).\n";

}  // namespace

int main(int argc, char** argv) {
  hosted::openStandardDescriptors();
  const std::string version = hosted::versionText("driftlog");
  const hosted::ProgramInfo info{"driftlog", usage, version.c_str()};
  const hosted::ParsedOptions parsed = hosted::parseOptions(info.name, argc, argv, 1);
  if (!parsed.error.empty()) return hosted::usageError(info.name, parsed.error);
  const hosted::Options& options = parsed.options;
  if (options.answer != hosted::Options::Answer::None) return hosted::answer(info, options.answer);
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
    case hosted::Mode::Json:
      return hosted::usageError(info.name, "this mode is not built yet");
    default:
      // Only keys change the viewer's screen.
      return hosted::runHosted(
          info, [](console::Console& con) { driftlog::driftlogMain(con); },
          {.untilChange = [] { return std::chrono::microseconds::max(); }, .endInPlace = true});
  }
}
