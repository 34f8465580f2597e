#include "platform/hosted/process/signals.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <vector>

namespace hosted::signals {

namespace {

// The fixed end signals; the real-time signals, whose numbers the C library decides at run
// time, follow them in endSignals().
constexpr int fixedEndSignals[] = {
    SIGHUP,    SIGINT,  SIGTERM, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2,
    SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGIO,   SIGPWR,  SIGSTKFLT,
};
constexpr int crashSignalList[] = {SIGSEGV, SIGBUS, SIGFPE,  SIGILL,
                                   SIGTRAP, SIGSYS, SIGABRT, SIGQUIT};

std::atomic<int> ending{0};
std::atomic<bool> finishing{false};
std::atomic<bool> suspendAsked{false};
std::atomic<bool> resizeAsked{false};
std::atomic<bool> insideStretch{false};
// Counts the SIGCONTs; a Ctrl+Z notes the count it came at.
std::atomic<unsigned> continued{0};
std::atomic<unsigned> continuedAtSuspend{0};

struct Saved {
  int signal;
  struct sigaction action;
};
Saved saved[_NSIG];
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
  if (!ending.compare_exchange_strong(expected, sig) && !insideStretch.load() &&
      !finishing.load()) {
    // A second request while the first waits for a safe point: the program is not reaching
    // one, so the terminal is put back and the signal ends the process now.
    emergencyRestore();
    signal(sig, SIG_DFL);
    raise(sig);
  }
}

void onSuspend(int) {
  continuedAtSuspend = continued.load();
  suspendAsked = true;
}
void onContinue(int) {
  ++continued;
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
  if (sig == SIGABRT || sig == SIGQUIT || sig == SIGTRAP || sig == SIGSYS) raise(sig);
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

void setMask(int how, std::initializer_list<int> list, sigset_t* before = nullptr) {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : list)
    sigaddset(&set, sig);
  sigprocmask(how, &set, before);
}

}  // namespace

std::span<const int> endSignals() {
  static const std::vector<int> all = [] {
    std::vector<int> list(std::begin(fixedEndSignals), std::end(fixedEndSignals));
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig)
      list.push_back(sig);
    return list;
  }();
  return all;
}

std::span<const int> crashSignals() {
  return crashSignalList;
}

void install() {
  if (savedCount > 0) return;
  // In one pass, every signal held back meanwhile: each handler goes in as the disposition
  // before it is read. A signal ignored from the start stays ignored (nohup, a background job
  // of a script): it gets its SIG_IGN back before anything is let through, and one that came
  // meanwhile is then discarded.
  sigset_t all, before;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &before);
  for (int sig : endSignals()) {
    installOne(sig, onEnd);
    const Saved& last = saved[savedCount - 1];
    if (last.action.sa_handler == SIG_IGN) {
      sigaction(sig, &last.action, nullptr);
      --savedCount;
    }
  }
  for (int sig : crashSignals())
    installOne(sig, onCrash);
  installOne(SIGTSTP, onSuspend);
  installOne(SIGCONT, onContinue);
  installOne(SIGWINCH, onResize);
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

void uninstall() {
  for (int i = 0; i < savedCount; ++i)
    sigaction(saved[i].signal, &saved[i].action, nullptr);
  savedCount = 0;
}

void setInsideStretch(bool inside) {
  insideStretch = inside;
}

void setFinishing() {
  finishing = true;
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

bool waitForInput(int fd, int timeoutMs) {
  // The handled signals are held from the look at their requests to the wait, which lets them
  // in: one that comes between the two ends the wait instead of waiting for the timeout.
  sigset_t handled, before;
  sigemptyset(&handled);
  for (int i = 0; i < savedCount; ++i)
    sigaddset(&handled, saved[i].signal);
  sigprocmask(SIG_BLOCK, &handled, &before);
  bool ready = false;
  if (ending.load() == 0 && !suspendAsked.load() && !resizeAsked.load()) {
    struct pollfd p {
      fd, POLLIN, 0
    };
    const struct timespec timeout { timeoutMs / 1000, (timeoutMs % 1000) * 1000000L };
    ready = ppoll(&p, 1, timeoutMs < 0 ? nullptr : &timeout, &before) > 0;
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
  return ready;
}

TerminalStopsHeld::TerminalStopsHeld() {
  sigset_t before;
  setMask(SIG_BLOCK, {SIGTTOU, SIGTTIN}, &before);
  held_ = sigismember(&before, SIGTTOU) == 0;
}

TerminalStopsHeld::~TerminalStopsHeld() {
  // The outermost hold lets them go; a stop that came meanwhile takes effect now.
  if (held_) setMask(SIG_UNBLOCK, {SIGTTOU, SIGTTIN});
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
  // From a background job the terminal's stops must not catch the restore half-way.
  sigset_t before;
  setMask(SIG_BLOCK, {SIGTTOU}, &before);
  size_t n = resetLength.exchange(0);
  if (n > 0) {
    ssize_t ignored = write(STDOUT_FILENO, resetBytes, n);
    (void)ignored;
  }
  for (Restore& r : restores) {
    if (r.active.exchange(false)) tcsetattr(r.fd, TCSADRAIN, &r.modes);
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
  restoring = false;
}

void stopProcess() {
  // The stop is raised while SIGTSTP is blocked, so that a SIGCONT from here on discards it (as
  // the kernel does with a pending stop); one that came before, since the Ctrl+Z, is seen in
  // the count, and the pending stop is then discarded by ignoring it.
  sigset_t before;
  setMask(SIG_BLOCK, {SIGTSTP}, &before);
  struct sigaction ours {
  }, dfl{}, ign{};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ign.sa_handler = SIG_IGN;
  sigemptyset(&ign.sa_mask);
  sigaction(SIGTSTP, &dfl, &ours);
  raise(SIGTSTP);
  if (continued.load() != continuedAtSuspend.load()) sigaction(SIGTSTP, &ign, nullptr);
  setMask(SIG_UNBLOCK, {SIGTSTP});  // the process stops here, until continued
  sigprocmask(SIG_SETMASK, &before, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
}

void reraise(int sig) {
  uninstall();
  signal(sig, SIG_DFL);
  setMask(SIG_UNBLOCK, {sig});
  raise(sig);
}

}  // namespace hosted::signals
