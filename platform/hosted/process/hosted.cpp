#include "platform/hosted/process/hosted.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <memory>
#include <string>

#include "platform/hosted/keys/keyboard.h"
#include "platform/hosted/process/posix_files.h"
#include "platform/hosted/process/signals.h"
#include "platform/hosted/terminal/headless.h"
#include "platform/hosted/terminal/terminal.h"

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

// The descriptor of the controlling terminal that the program uses, -1 when it uses none.
int terminalDescriptor() {
  if (isatty(STDOUT_FILENO)) return STDOUT_FILENO;
  if (isatty(STDIN_FILENO)) return STDIN_FILENO;
  return -1;
}

// True when the process's group owns the terminal (or there is none to own).
bool inForeground() {
  const int fd = terminalDescriptor();
  return fd < 0 || tcgetpgrp(fd) == getpgrp();
}

// The keyboard as the console sees it: every poll is a safe point for signals and shows what
// changed on the screen; when no key waits it gives up the processor until input comes, a
// signal arrives or something on the screen must change. It also carries out Ctrl+Z: the
// terminal given back, the stop, and the terminal taken again once the process is in the
// foreground; a process continued in the background neither reads keys nor draws.
class HostKeyboard final : public console::Keyboard {
 public:
  // The wait when the screen may change at any time (a real chip), and when nothing but keys
  // changes it: keys and signals end a wait at once in either case.
  static constexpr std::chrono::milliseconds shortWait{10};
  static constexpr std::chrono::milliseconds longestWait{1000};

  HostKeyboard(StdinKeyboard& keys, Presenter& presenter, const UntilChange& untilChange)
      : keys_(keys), presenter_(presenter), untilChange_(untilChange) {}

  int pollKey(console::Byte reading[2]) override {
    endIfRequested();
    if (signals::takeSuspend()) suspend();
    if (suspended_) {
      if (!inForeground()) {
        ::poll(nullptr, 0, static_cast<int>(shortWait.count()));
        endIfRequested();
        return 0;
      }
      presenter_.resume();
      keys_.enterRawMode();
      suspended_ = false;
    }
    if (signals::takeResize()) presenter_.resized();
    const std::chrono::steady_clock::duration held = presenter_.present();
    const std::chrono::steady_clock::duration change =
        untilChange_ ? std::min<std::chrono::microseconds>(untilChange_(), longestWait) : shortWait;
    std::optional<KeyReading> key = keys_.poll(wholeMilliseconds(std::min(held, change)));
    endIfRequested();
    if (!key) return 0;
    reading[0] = key->bytes[0];
    reading[1] = key->bytes[1];
    return key->length;
  }

 private:
  void suspend() {
    {
      // The shell may already have taken the terminal back (it saw the rest of the job stop).
      signals::TerminalStopsHeld hold;
      presenter_.suspend();
      keys_.restore();
    }
    suspended_ = true;
    signals::stopProcess();
  }

  // The wait in whole milliseconds, rounded up so that nothing due is polled for in a busy
  // loop, and at most longestWait.
  static int wholeMilliseconds(std::chrono::steady_clock::duration wait) {
    if (wait >= longestWait) return static_cast<int>(longestWait.count());
    if (wait <= wait.zero()) return 0;
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(wait).count());
  }

  StdinKeyboard& keys_;
  Presenter& presenter_;
  const UntilChange& untilChange_;
  bool suspended_ = false;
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

bool onlyOption(int argc, char** argv, const char* option) {
  bool found = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "--version") == 0) return false;
    if (std::strcmp(argv[i], option) == 0) found = true;
  }
  return found;
}

console::Clock& hostClock() {
  static HostClock clock;
  return clock;
}

void openStandardDescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is this one, as the lower ones are open by now.
    const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened == fd) continue;
    if (opened >= 0) {
      dup2(opened, fd);
      ::close(opened);
    }
    if (fcntl(fd, F_GETFD) == -1) _exit(1);  // no /dev/null: better nothing than a log overwritten
  }
}

void endIfRequested() {
  if (int sig = signals::endingSignal()) throw ProgramEnd{128 + sig};
}

int runHosted(int argc, char** argv, const ProgramInfo& info,
              const std::function<void(console::Console&)>& program,
              const std::function<void()>& afterEnd, const UntilChange& untilChange) {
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
  openStandardDescriptors();
  std::setlocale(LC_ALL, "");
  bool utf8 = utf8Locale();

  // The keyboard notes the terminal's modes before curses changes anything.
  StdinKeyboard keys(escapeDelayFrom(std::getenv("ESCDELAY")));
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
  HostProcess process;
  HostKeyboard keyboard(keys, *presenter, untilChange);
  console::Console con(console::Platform{*presenter, keyboard, files, hostClock(), process});

  // The end: the terminal given back, the final screen written. A signal that comes now only
  // notes itself, and a process that the shell has moved to the background is not stopped.
  auto finish = [&]() {
    signals::setFinishing();
    signals::TerminalStopsHeld hold;
    const bool written = presenter->finish(con.cells);
    const int error = errno;
    keys.restore();
    return written || error == EPIPE ? 0 : error;
  };

  int status = 0;
  try {
    program(con);
  } catch (const ProgramEnd& end) {
    status = end.status;
  } catch (...) {
    finish();
    throw;
  }
  if (const int error = finish()) {
    std::fprintf(stderr, "%s: cannot write the final screen: %s\n", info.name,
                 std::strerror(error));
    status = 1;
  }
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
