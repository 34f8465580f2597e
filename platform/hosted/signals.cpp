#include "platform/hosted/signals.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace hosted::signals {

namespace {

std::atomic<int> ending{0};
std::atomic<bool> suspendAsked{false};
std::atomic<bool> resizeAsked{false};
std::atomic<bool> insideStretch{false};

constexpr int endSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int crashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT};
constexpr int otherSignals[] = {SIGTSTP, SIGWINCH};

struct Saved {
  int signal;
  struct sigaction action;
};
Saved saved[sizeof endSignals / sizeof(int) + sizeof crashSignals / sizeof(int) +
            sizeof otherSignals / sizeof(int)];
int savedCount = 0;

// What the emergency restore puts back: termios per descriptor and the reset bytes.
struct Restore {
  std::atomic<bool> active{false};
  int fd = -1;
  struct termios modes {};
};
Restore restores[2];
char resetBytes[512];
std::atomic<size_t> resetLength{0};
std::atomic<bool> restoring{false};

void onEnd(int sig) {
  int expected = 0;
  if (!ending.compare_exchange_strong(expected, sig) && !insideStretch.load()) {
    // A second request while the first waits for a safe point: the program is not reaching
    // one, so the terminal is put back and the signal ends the process now.
    emergencyRestore();
    signal(sig, SIG_DFL);
    raise(sig);
  }
}

void onSuspend(int) {
  suspendAsked = true;
}
void onResize(int) {
  resizeAsked = true;
}

void onCrash(int sig) {
  emergencyRestore();
  for (int i = 0; i < savedCount; ++i) {
    if (saved[i].signal == sig) sigaction(sig, &saved[i].action, nullptr);
  }
  // A fault repeats when the handler returns and then meets the previous handler; a signal
  // that was sent (abort, kill, Ctrl+\) is raised again.
  if (sig == SIGABRT || sig == SIGQUIT) raise(sig);
}

void installOne(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: poll() and read() return at once with EINTR
  saved[savedCount].signal = sig;
  sigaction(sig, &action, &saved[savedCount].action);
  ++savedCount;
}

bool ignored(int sig) {
  struct sigaction current {};
  return sigaction(sig, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

}  // namespace

void install() {
  if (savedCount > 0) return;
  // A signal ignored from the start stays ignored (nohup, a background job of a script).
  for (int sig : endSignals) {
    if (!ignored(sig)) installOne(sig, onEnd);
  }
  for (int sig : crashSignals)
    installOne(sig, onCrash);
  installOne(SIGTSTP, onSuspend);
  installOne(SIGWINCH, onResize);
}

void uninstall() {
  for (int i = 0; i < savedCount; ++i)
    sigaction(saved[i].signal, &saved[i].action, nullptr);
  savedCount = 0;
}

void setInsideStretch(bool inside) {
  insideStretch = inside;
}

int endingSignal() {
  return ending.load();
}

bool takeSuspend() {
  return suspendAsked.exchange(false);
}
bool takeResize() {
  return resizeAsked.exchange(false);
}

void setEmergencyRestore(int fd, const void* termiosModes, const std::string& reset) {
  for (Restore& r : restores) {
    if (r.active && r.fd != fd) continue;
    r.active = false;
    r.fd = fd;
    std::memcpy(&r.modes, termiosModes, sizeof r.modes);
    r.active = true;
    break;
  }
  if (!reset.empty()) {
    resetLength = 0;
    size_t n = reset.size() < sizeof resetBytes ? reset.size() : sizeof resetBytes;
    std::memcpy(resetBytes, reset.data(), n);
    resetLength = n;
  }
}

void clearEmergencyRestore(int fd) {
  for (Restore& r : restores) {
    if (r.active && r.fd == fd) r.active = false;
  }
  if (fd == STDOUT_FILENO) resetLength = 0;
}

void emergencyRestore() {
  if (restoring.exchange(true)) return;
  size_t n = resetLength.exchange(0);
  if (n > 0) {
    ssize_t ignored = write(STDOUT_FILENO, resetBytes, n);
    (void)ignored;
  }
  for (Restore& r : restores) {
    if (r.active.exchange(false)) tcsetattr(r.fd, TCSADRAIN, &r.modes);
  }
  restoring = false;
}

void stopProcess() {
  struct sigaction ours {
  }, dfl{};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(SIGTSTP, &dfl, &ours);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGTSTP);
  sigaction(SIGTSTP, &ours, nullptr);
}

void reraise(int sig) {
  uninstall();
  signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
}

}  // namespace hosted::signals
