/*
 * Turns a command line into Options plus at most one error line, and prints the answers and
 * refusals that follow from it. parseOptions builds getopt_long's table from the optionTable
 * entries of one program, then maps each returned code back to its entry, which chooses a mode or
 * stores a setting. It prints nothing itself: the caller looks at the error and the answer and
 * then calls usageError or answer. getopt's global state is used throughout, so parses must not
 * overlap.
 */
#include "platform/hosted/process/options.h"

#include <getopt.h>

#include <cstdio>
#include <cstring>

#include "console/banner.h"

namespace hosted {

namespace {

// These codes lie above every character value, so none is mistaken for the '?' or ':' that
// getopt_long returns for a mistake.
constexpr int helpCode = 1000;
constexpr int versionCode = 1001;
constexpr int tableCode = 2000;  // + the index into optionTable

std::string quotedOption(std::string_view text) {
  return "'" + std::string(text) + "'";
}

// The option as the user wrote it, without any "=VALUE".
std::string_view writtenName(const char* argument) {
  std::string_view written = argument;
  const size_t equals = written.find('=');
  return equals == std::string_view::npos ? written : written.substr(0, equals);
}

}  // namespace

ParsedOptions parseOptions(std::string_view program, int argc, char* const* argv,
                           int mostOperands) {
  ParsedOptions parsed;
  Options& options = parsed.options;
  std::vector<option> longOptions;
  std::vector<std::string> names;  // the storage of the names that longOptions point to
  // Reserved up front because growth would move the strings, and the c_str() pointers already in
  // longOptions would dangle.
  names.reserve(std::size(optionTable) + 2);
  longOptions.push_back({"help", no_argument, nullptr, helpCode});
  longOptions.push_back({"version", no_argument, nullptr, versionCode});
  for (size_t i = 0; i < std::size(optionTable); ++i) {
    const OptionEntry& entry = optionTable[i];
    if (entry.program != program) continue;
    names.emplace_back(entry.name);
    longOptions.push_back({names.back().c_str(), entry.takesValue ? required_argument : no_argument,
                           nullptr, tableCode + static_cast<int>(i)});
  }
  longOptions.push_back({nullptr, 0, nullptr, 0});

  std::optional<size_t> modeEntry;
  std::string error;
  opterr = 0;
  optind = 0;  // a fresh start for getopt, also when a test parses twice
  // The first of a mistake, --help and --version decides, as with GNU tools.
  auto refuse = [&](std::string message) {
    // Later mistakes are dropped, though parsing goes on: "--help --bogus" answers with the help,
    // while "--bogus --help" keeps the error and leaves the answer at None.
    if (error.empty() && options.answer == Options::Answer::None) error = std::move(message);
  };
  for (;;) {
    // The string declares no short options; its leading colon makes a missing value come back as
    // ':' instead of '?'.
    const int code = getopt_long(argc, argv, ":", longOptions.data(), nullptr);
    if (code == -1) break;
    const char* written = argv[optind - 1];
    if (code == '?' || code == ':') {
      const bool isLong = std::strncmp(written, "--", 2) == 0;
      const std::string longName = "option " + quotedOption(writtenName(written));
      if (!isLong && optopt != 0) {
        const std::string shortName = quotedOption(std::string(1, static_cast<char>(optopt)));
        refuse(code == ':' ? "option requires an argument -- " + shortName
                           : "invalid option -- " + shortName);
      } else if (code == ':') {
        refuse(longName + " requires an argument");
      } else if (optopt != 0) {
        // For a long option, optopt holds the option's code when a value was given to one that
        // takes none, as in "--text=5", and 0 when the name is unknown or ambiguous.
        refuse(longName + " doesn't allow an argument");
      } else {
        const std::string_view name = writtenName(written).substr(2);
        // getopt_long reports unknown and ambiguous names alike, so the prefixes are counted again
        // here: for driftlog "--s" fits summary and since and is ambiguous, while "--x" fits
        // nothing.
        int matches = 0;
        for (const option& o : longOptions) {
          if (o.name != nullptr && !name.empty() && std::string_view(o.name).starts_with(name)) {
            ++matches;
          }
        }
        refuse(matches > 1 ? longName + " is ambiguous"
                           : "unrecognized option " + quotedOption(written));
      }
      continue;
    }
    if (code == helpCode || code == versionCode) {
      if (options.answer == Options::Answer::None && error.empty()) {
        options.answer = code == helpCode ? Options::Answer::Help : Options::Answer::Version;
      }
      continue;
    }
    // Code 2011, for example, gives index 11, the save entry. Only this program's entries were
    // registered, so the index never leads to another program's option.
    const size_t index = static_cast<size_t>(code - tableCode);
    const OptionEntry& entry = optionTable[index];
    if (entry.mode) {
      // Repeating the same mode is accepted, and a later value replaces the earlier one; with two
      // different modes the first stays chosen.
      if (modeEntry && *modeEntry != index) {
        refuse("--" + std::string(optionTable[*modeEntry].name) + " and --" +
               std::string(entry.name) + " cannot be used together");
        continue;
      }
      modeEntry = index;
      options.mode = *entry.mode;
      if (entry.takesValue) options.modeValue = optarg;
      continue;
    }
    switch (entry.setting) {
      case Setting::Follow:
        options.follow = true;
        break;
      case Setting::Since:
        options.since = optarg;
        break;
      case Setting::Until:
        options.until = optarg;
        break;
      case Setting::Layout:
        options.layout = optarg;
        break;
      case Setting::Repeat:
        options.repeat = optarg;
        break;
    }
  }
  // getopt_long has by now moved the operands behind the options, unless POSIXLY_CORRECT made it
  // stop at the first operand.
  for (int i = optind; i < argc; ++i)
    options.operands.emplace_back(argv[i]);
  if (static_cast<int>(options.operands.size()) > mostOperands) {
    // The limit is also the index of the first operand too many: with one allowed, "a b" names
    // 'b'.
    refuse("extra operand " + quotedOption(options.operands[static_cast<size_t>(mostOperands)]));
  }
  optind = 0;
  parsed.error = error;
  return parsed;
}

int answer(const ProgramInfo& info, Options::Answer answer) {
  if (answer == Options::Answer::Help) {
    std::fputs(info.usage, stdout);
  } else {
    std::fputs(info.version, stdout);
    if (std::strchr(info.version, '\n') == nullptr) std::fputc('\n', stdout);
  }
  // Flushing here brings out a write error, such as a full disk, while the exit status can still
  // report it.
  return std::fflush(stdout) == 0 ? 0 : 1;
}

int usageError(std::string_view program, std::string_view message) {
  // A string_view need not end in a NUL, so the name is copied for %s and the message is printed
  // by its length.
  const std::string name(program);
  std::fprintf(stderr, "%s: %.*s\nTry '%s --help' for more information.\n", name.c_str(),
               static_cast<int>(message.size()), message.data(), name.c_str());
  return 2;
}

std::string versionText(std::string_view program) {
  return std::string(program) + " (Driftlog and Ramscope) " + std::string(console::versionText) +
         "\nCopyright (C) 2026 The Driftfix utilities authors. All rights reserved.\n";
}

}  // namespace hosted
