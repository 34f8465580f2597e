// The command line, parsed once: --help and --version, the one-shot mode for scripts, and `--`,
// after which nothing is an option. Any other argument is ignored, as it was on DOS.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/hosted/process/hosted.h"

namespace hosted {

// What a program does instead of showing its screen: each mode is one option of one program.
enum class Mode : uint8_t { Viewer, Text, Csv, Summary, Chart, Dump };

struct ModeOption {
  std::string_view program;  // ProgramInfo::name
  std::string_view option;
  Mode mode;
};
inline constexpr ModeOption modeOptions[] = {
    {"driftlog", "--text", Mode::Text},       {"driftlog", "--csv", Mode::Csv},
    {"driftlog", "--summary", Mode::Summary}, {"driftlog", "--chart", Mode::Chart},
    {"ramscope", "--dump", Mode::Dump},
};

struct Options {
  enum class Answer : uint8_t { None, Help, Version };
  Answer answer = Answer::None;  // the first of --help and --version; it outranks the mode
  Mode mode = Mode::Viewer;      // the first of the program's mode options
};

// The options that `argv` gives `program`.
Options parseOptions(std::string_view program, int argc, const char* const* argv);

// Prints the usage or the version on stdout, as `answer` asks, without touching the terminal.
// Returns the exit status: 0, or 1 when stdout cannot take it.
int answer(const ProgramInfo& info, Options::Answer answer);

}  // namespace hosted
