#include "platform/hosted/process/options.h"

#include <cstdio>
#include <cstring>

namespace hosted {

Options parseOptions(std::string_view program, int argc, const char* const* argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--") break;
    if (options.answer == Options::Answer::None) {
      if (argument == "--help") options.answer = Options::Answer::Help;
      if (argument == "--version") options.answer = Options::Answer::Version;
    }
    if (options.mode != Mode::Viewer) continue;
    for (const ModeOption& m : modeOptions) {
      if (m.program == program && m.option == argument) options.mode = m.mode;
    }
  }
  return options;
}

int answer(const ProgramInfo& info, Options::Answer answer) {
  if (answer == Options::Answer::Help) {
    std::fputs(info.usage, stdout);
  } else {
    std::fputs(info.version, stdout);
    if (std::strchr(info.version, '\n') == nullptr) std::fputc('\n', stdout);
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace hosted
