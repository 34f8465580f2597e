// The command line, parsed once with getopt_long(3), as GNU and POSIX tools parse theirs:
// --help and --version, the one-shot modes for scripts, the settings that take a value
// (`--since TIME` or `--since=TIME`), unambiguous abbreviations of long options, operands
// anywhere (unless POSIXLY_CORRECT is set), and `--`, after which nothing is an option. A
// mistake (an unknown option, a value where none is taken or none where one is, two modes, an
// operand too many) is refused: one line naming it and the "Try" line, status 2.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/hosted/process/process.h"

namespace hosted {

// What a program does instead of showing its screen: each mode is one option of one program.
enum class Mode : uint8_t {
  Viewer,
  Text,
  Csv,
  Summary,
  Chart,
  Intervals,
  Json,
  Dump,
  Fields,
  Save,
};

// A setting: an option that changes how a mode runs rather than choosing one.
enum class Setting : uint8_t { Follow, Since, Until, Layout, Repeat };

// One option of one program: it chooses a mode, or it is a setting (with or without a value).
struct OptionEntry {
  std::string_view program;  // ProgramInfo::name
  std::string_view name;     // without the leading "--"
  bool takesValue;           // given as `--name VALUE` or `--name=VALUE`
  std::optional<Mode> mode;  // the mode it chooses; none for a setting
  Setting setting = Setting::Follow;
};

inline constexpr OptionEntry optionTable[] = {
    {"driftlog", "text", false, Mode::Text},
    {"driftlog", "csv", false, Mode::Csv},
    {"driftlog", "summary", false, Mode::Summary},
    {"driftlog", "chart", false, Mode::Chart},
    {"driftlog", "intervals", false, Mode::Intervals},
    {"driftlog", "json", false, Mode::Json},
    {"driftlog", "follow", false, std::nullopt, Setting::Follow},
    {"driftlog", "since", true, std::nullopt, Setting::Since},
    {"driftlog", "until", true, std::nullopt, Setting::Until},
    {"ramscope", "dump", false, Mode::Dump},
    {"ramscope", "fields", false, Mode::Fields},
    {"ramscope", "save", true, Mode::Save},
    {"ramscope", "layout", true, std::nullopt, Setting::Layout},
    {"logwrite", "repeat", true, std::nullopt, Setting::Repeat},
};

struct Options {
  enum class Answer : uint8_t { None, Help, Version };
  Answer answer = Answer::None;  // the first of --help and --version; it outranks the rest
  Mode mode = Mode::Viewer;
  std::string modeValue;  // the value of a mode option that takes one (ramscope --save FILE)
  // The operands in order (driftlog: the LOG, at most one; "-" is stdin).
  std::vector<std::string> operands;
  bool follow = false;
  std::optional<std::string> since, until, layout, repeat;
};

// What the command line asks for, or the mistake in it.
struct ParsedOptions {
  Options options;
  std::string error;  // empty when the command line is sound: the one line naming the mistake
};

// Parses `argv` for `program`, whose operands may number at most `mostOperands`. Mode and
// setting options are those of optionTable; two different modes are a mistake.
ParsedOptions parseOptions(std::string_view program, int argc, char* const* argv,
                           int mostOperands = 0);

// Prints the usage or the version on stdout, as `answer` asks, without touching the terminal.
// Returns the exit status: 0, or 1 when stdout cannot take it.
int answer(const ProgramInfo& info, Options::Answer answer);

// Refuses a command line: "PROG: MESSAGE" and "Try 'PROG --help' for more information." on
// stderr. Returns the exit status, 2.
int usageError(std::string_view program, std::string_view message);

// The version in the GNU form: "PROG (Driftlog and Ramscope) VERSION", then the copyright.
std::string versionText(std::string_view program);

}  // namespace hosted
