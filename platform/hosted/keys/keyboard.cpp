#include "platform/hosted/keys/keyboard.h"

#include <curses.h>
#include <poll.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

// curses defines these as macros; here they are the decoder's own names.
#undef timeout

#include "console/keys.h"
#include "platform/hosted/process/signals.h"

namespace hosted {

using namespace console::keys;

StdinKeyboard::StdinKeyboard(int escapeDelay) : decoder_(escapeDelay) {
  terminal_ = isatty(STDIN_FILENO) == 1 && tcgetattr(STDIN_FILENO, &original_) == 0;
}

void StdinKeyboard::enterRawMode() {
  if (!terminal_ || raw_) return;
  struct termios modes {};
  if (tcgetattr(STDIN_FILENO, &modes) != 0) return;
  // No line editing and no echo; ISIG stays so that Ctrl+C and Ctrl+Z still signal.
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
  // Ctrl+S/Ctrl+Q reach the program, Enter arrives as CR.
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR);
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  signals::setEmergencyRestore(STDIN_FILENO, &original_, std::string());
  if (tcsetattr(STDIN_FILENO, TCSADRAIN, &modes) == 0) raw_ = true;
}

void StdinKeyboard::restore() {
  if (!raw_) return;
  tcsetattr(STDIN_FILENO, TCSADRAIN, &original_);
  signals::clearEmergencyRestore(STDIN_FILENO);
  raw_ = false;
}

void StdinKeyboard::addTerminfoKeys() {
  struct Capability {
    const char* name;
    unsigned char scanCode;
  };
  // Standard capabilities, then the extended ones (Shift = 2, Alt = 3, Ctrl = 5) that xterm's
  // and tmux's entries carry.
  static constexpr Capability capabilities[] = {
      {"kcuu1", upKey.plain},
      {"kcud1", downKey.plain},
      {"kcub1", leftKey.plain},
      {"kcuf1", rightKey.plain},
      {"khome", homeKey.plain},
      {"kend", endKey.plain},
      {"kpp", pageUpKey.plain},
      {"knp", pageDownKey.plain},
      {"kich1", insertKey.plain},
      {"kdch1", deleteKey.plain},
      {"kf1", functionKey(1).plain},
      {"kf2", functionKey(2).plain},
      {"kf3", functionKey(3).plain},
      {"kf4", functionKey(4).plain},
      {"kf5", functionKey(5).plain},
      {"kf6", functionKey(6).plain},
      {"kf7", functionKey(7).plain},
      {"kf8", functionKey(8).plain},
      {"kf9", functionKey(9).plain},
      {"kf10", functionKey(10).plain},
      {"kf11", functionKey(11).plain},
      {"kf12", functionKey(12).plain},
      {"kcbt", backTab},
      {"kLFT", leftKey.shift},
      {"kRIT", rightKey.shift},
      {"kHOM", homeKey.shift},
      {"kEND", endKey.shift},
      {"kPRV", pageUpKey.shift},
      {"kNXT", pageDownKey.shift},
      {"kUP", upKey.shift},
      {"kDN", downKey.shift},
      {"kHOM5", homeKey.ctrl},
      {"kEND5", endKey.ctrl},
      {"kPRV5", pageUpKey.ctrl},
      {"kNXT5", pageDownKey.ctrl},
      {"kLFT5", leftKey.ctrl},
      {"kRIT5", rightKey.ctrl},
      {"kUP5", upKey.ctrl},
      {"kDN5", downKey.ctrl},
      {"kHOM3", homeKey.alt},
      {"kEND3", endKey.alt},
      {"kPRV3", pageUpKey.alt},
      {"kNXT3", pageDownKey.alt},
      {"kUP3", upKey.alt},
      {"kDN3", downKey.alt},
      {"kLFT3", leftKey.alt},
      {"kRIT3", rightKey.alt},
      {"kDC5", deleteKey.ctrl},
      {"kIC5", insertKey.ctrl},
  };
  if (cur_term == nullptr) return;
  for (const Capability& cap : capabilities) {
    char* value = tigetstr(cap.name);
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) continue;
    decoder_.addSequence(value, KeyReading::extended(cap.scanCode));
  }
}

// Feeds the decoder from the buffer until it gives a reading or the buffer is used up.
std::optional<KeyReading> StdinKeyboard::decodeBuffered() {
  for (;;) {
    if (auto r = decoder_.next()) return r;
    if (next_ == end_) return std::nullopt;
    decoder_.add(buffer_[next_++]);
  }
}

// Reads one buffer's worth of what stdin has now (the buffer is used up); false when nothing
// was waiting.
bool StdinKeyboard::readWaiting() {
  struct pollfd p {
    STDIN_FILENO, POLLIN, 0
  };
  const int ready = ::poll(&p, 1, 0);
  if (ready > 0 && (p.revents & POLLNVAL)) {
    decoder_.endOfInput();
    return true;
  }
  if (ready > 0) {
    const ssize_t got = ::read(STDIN_FILENO, buffer_.data(), buffer_.size());
    if (got > 0) {
      next_ = 0;
      end_ = static_cast<size_t>(got);
      // A short read took all there was; after a full one more may wait.
      if (end_ < buffer_.size()) {
        drainedAt_ = std::chrono::steady_clock::now();
      } else {
        drainedAt_.reset();
      }
      return true;
    }
    if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
      decoder_.endOfInput();  // end of the pipe or file, or the terminal has gone
      return true;
    }
  }
  if (!drainedAt_) drainedAt_ = std::chrono::steady_clock::now();
  return false;
}

// How long stdin has had nothing more for a pending sequence, 0 when that is not known.
int StdinKeyboard::escapeElapsedMs() const {
  if (!drainedAt_) return 0;
  return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now() - *drainedAt_)
                              .count());
}

std::optional<KeyReading> StdinKeyboard::poll(int waitMs) {
  if (auto r = decodeBuffered()) return r;
  if (readWaiting()) {
    if (auto r = decodeBuffered()) return r;
  }
  // Nothing to take: give up the processor until input comes, a signal arrives, waitMs pass, or
  // a lone ESC is due.
  if (decoder_.pending()) {
    const int escapeLeft = std::max(decoder_.escapeDelay() - escapeElapsedMs(), 0);
    if (waitMs < 0 || escapeLeft < waitMs) waitMs = escapeLeft;
  }
  if (waitMs != 0 && signals::waitForInput(STDIN_FILENO, waitMs) && readWaiting()) {
    if (auto r = decodeBuffered()) return r;
  }
  if (decoder_.pending()) decoder_.timeout(escapeElapsedMs());
  return decoder_.next();
}

}  // namespace hosted
