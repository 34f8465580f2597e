#include "platform/hosted/run/session.h"

#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>

#include "platform/hosted/process/signals.h"
#include "platform/hosted/terminal/headless.h"
#include "platform/hosted/terminal/terminal.h"

namespace hosted {

namespace {

using Duration = std::chrono::steady_clock::duration;

// The wait for a key when the screen may change at any time (a real chip), and the longest
// when nothing but keys changes it: keys and signals end a wait at once in either case.
constexpr std::chrono::milliseconds shortWait{10};
constexpr std::chrono::milliseconds longestWait{1000};

constexpr console::Byte redrawKey = 12;  // Ctrl+L

// The wait in whole milliseconds, rounded up so that nothing due is polled for in a busy
// loop, and at most longestWait.
int wholeMilliseconds(Duration wait) {
  if (wait >= longestWait) return static_cast<int>(longestWait.count());
  if (wait <= wait.zero()) return 0;
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(wait).count());
}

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

bool utf8Locale() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr &&
         (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

std::terminate_handler previousTerminate = nullptr;

void onTerminate() {
  signals::emergencyRestore();
  if (previousTerminate != nullptr) previousTerminate();
  std::abort();
}

}  // namespace

TerminalSession::TerminalSession(const UntilChange& untilChange)
    : keys_(escapeDelayFrom(std::getenv("ESCDELAY"))), untilChange_(untilChange) {}

std::unique_ptr<TerminalSession> TerminalSession::open(const char* programName,
                                                       const UntilChange& untilChange,
                                                       std::string& error) {
  std::unique_ptr<TerminalSession> session(new TerminalSession(untilChange));
  signals::install();
  previousTerminate = std::set_terminate(onTerminate);
  if (isatty(STDOUT_FILENO)) {
    // The glyphs' form and the terminal's key strings follow the locale; the headless dump is
    // UTF-8 whatever it is, so a headless run needs none (as the one-shot modes).
    std::setlocale(LC_ALL, "");
    session->presenter_ = TerminalPresenter::open(programName, utf8Locale(), error);
    if (!session->presenter_) return nullptr;
    if (session->keys_.isTerminal()) session->keys_.addTerminfoKeys();
  } else {
    session->presenter_ = std::make_unique<HeadlessPresenter>();
  }
  session->keys_.enterRawMode();
  return session;
}

TerminalSession::~TerminalSession() {
  // The presenter and then the keyboard give the terminal back, if finish has not.
  presenter_.reset();
  keys_.restore();
  signals::uninstall();
  std::set_terminate(previousTerminate);
}

int TerminalSession::pollKey(console::Byte reading[2]) {
  endIfRequested();
  if (signals::takeSuspend()) suspend();
  if (suspended_ && !resumed()) {
    ::poll(nullptr, 0, static_cast<int>(shortWait.count()));
    endIfRequested();
    return 0;
  }
  if (signals::takeResize()) presenter_->resized();
  // Until input, a signal, what the presenter holds back, or the screen's next change.
  const Duration held = presenter_->present();
  const Duration change =
      untilChange_ ? std::min<std::chrono::microseconds>(untilChange_(), longestWait) : shortWait;
  std::optional<KeyReading> key = keys_.poll(wholeMilliseconds(std::min(held, change)));
  endIfRequested();
  if (!key) return 0;
  // Ctrl+L draws the whole screen again, as a resize does (what else wrote to the terminal is
  // gone); the program never sees it.
  if (key->length == 1 && key->bytes[0] == redrawKey) {
    presenter_->resized();
    return 0;
  }
  reading[0] = key->bytes[0];
  reading[1] = key->bytes[1];
  return key->length;
}

// Ctrl+Z: the terminal given back, then the stop; the process returns here when continued.
void TerminalSession::suspend() {
  {
    // The shell may already have taken the terminal back (it saw the rest of the job stop).
    signals::TerminalStopsHeld hold;
    presenter_->suspend();
    keys_.restore();
  }
  suspended_ = true;
  signals::stopProcess();
}

// After Ctrl+Z: takes the terminal again once the process is in the foreground (fg); one
// continued in the background (bg) neither reads keys nor draws. True when it has it again.
bool TerminalSession::resumed() {
  if (!inForeground()) return false;
  presenter_->resume();
  keys_.enterRawMode();
  suspended_ = false;
  return true;
}

int TerminalSession::finish(const ScreenCells& screen) {
  // A signal that comes now only notes itself, and a process that the shell has moved to the
  // background is not stopped.
  signals::setFinishing();
  signals::TerminalStopsHeld hold;
  const bool written = presenter_->finish(screen);
  const int error = errno;
  keys_.restore();
  return written || error == EPIPE ? 0 : error;
}

int TerminalSession::exitStatus(int status) {
  if (int sig = signals::endingSignal()) {
    // Ended by a signal: after the clean-up the process ends by that signal, as the shell
    // expects (its default action; 128 + n if it does not end the process).
    signals::reraise(sig);
    return 128 + sig;
  }
  return status;
}

}  // namespace hosted
