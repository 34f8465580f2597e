#include "platform/hosted/hosted.h"

#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <memory>
#include <string>

#include "platform/hosted/headless.h"
#include "platform/hosted/keyboard.h"
#include "platform/hosted/posix_files.h"
#include "platform/hosted/signals.h"
#include "platform/hosted/terminal.h"

namespace hosted {

namespace {

// Local time of day from the host clock.
class HostClock final : public console::Clock {
 public:
  int32_t hundredthsSinceMidnight() override {
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    struct tm local {};
    localtime_r(&now.tv_sec, &local);
    int seconds = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second stays in its minute
    return ((local.tm_hour * 60 + local.tm_min) * 60 + seconds) * 100 +
           static_cast<int32_t>(now.tv_nsec / 10000000);
  }
};

class HostProcess final : public console::Process {
 public:
  [[noreturn]] void endProcess(int status) override { throw ProgramEnd{status}; }
};

// The keyboard as the console sees it: every poll is a safe point for signals, shows what
// changed on the screen, and yields for about a millisecond when no key waits.
class HostKeyboard final : public console::Keyboard {
 public:
  HostKeyboard(StdinKeyboard& keys, Presenter& presenter) : keys_(keys), presenter_(presenter) {}

  int pollKey(console::Byte reading[2]) override {
    endIfRequested();
    if (signals::takeSuspend()) {
      presenter_.suspend();
      keys_.restore();
      signals::stopProcess();
      presenter_.resume();
      keys_.enterRawMode();
    }
    if (signals::takeResize()) presenter_.resized();
    presenter_.present();
    std::optional<KeyReading> key = keys_.poll(1);
    endIfRequested();
    if (!key) return 0;
    reading[0] = key->bytes[0];
    reading[1] = key->bytes[1];
    return key->length;
  }

 private:
  StdinKeyboard& keys_;
  Presenter& presenter_;
};

std::terminate_handler previousTerminate = nullptr;

void onTerminate() {
  signals::emergencyRestore();
  if (previousTerminate != nullptr) previousTerminate();
  std::abort();
}

bool utf8Locale() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr &&
         (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

}  // namespace

bool endRequested() {
  return signals::endingSignal() != 0;
}

void endIfRequested() {
  if (int sig = signals::endingSignal()) throw ProgramEnd{128 + sig};
}

int runHosted(int argc, char** argv, const ProgramInfo& info,
              const std::function<void(console::Console&)>& program,
              const std::function<void()>& afterEnd) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(info.usage, stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::fputs(info.version, stdout);
      if (std::strchr(info.version, '\n') == nullptr) std::fputc('\n', stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
  }
  std::setlocale(LC_ALL, "");
  bool utf8 = utf8Locale();

  // The keyboard notes the terminal's modes before curses changes anything.
  StdinKeyboard keys;
  signals::install();
  previousTerminate = std::set_terminate(onTerminate);

  std::unique_ptr<Presenter> presenter;
  if (isatty(STDOUT_FILENO)) {
    std::string error;
    presenter = TerminalPresenter::open(info.name, utf8, error);
    if (!presenter) {
      signals::uninstall();
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    if (keys.isTerminal()) keys.addTerminfoKeys();
  } else {
    presenter = std::make_unique<HeadlessPresenter>();
  }
  keys.enterRawMode();

  PosixFileSystem files;
  HostClock clock;
  HostProcess process;
  HostKeyboard keyboard(keys, *presenter);
  int status = 0;
  {
    console::Console con(console::Platform{*presenter, keyboard, files, clock, process});
    try {
      program(con);
    } catch (const ProgramEnd& end) {
      status = end.status;
    } catch (...) {
      keys.restore();
      presenter->finish();
      throw;
    }
  }
  presenter->finish();
  keys.restore();
  if (afterEnd) afterEnd();
  std::fflush(nullptr);
  if (int sig = signals::endingSignal()) {
    // Ended by a signal: after the clean-up the process ends by that signal, as the shell
    // expects (its default action; 128 + n if it does not end the process).
    signals::reraise(sig);
    return 128 + sig;
  }
  signals::uninstall();
  std::set_terminate(previousTerminate);
  return status;
}

}  // namespace hosted
