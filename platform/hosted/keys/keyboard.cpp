#include "platform/hosted/keys/keyboard.h"

#include <curses.h>
#include <poll.h>
#include <term.h>
#include <unistd.h>

#include <cerrno>

// curses defines these as macros; here they are the decoder's own names.
#undef timeout

#include "console/keys.h"
#include "platform/hosted/process/signals.h"

namespace hosted {

using namespace console::keys;

StdinKeyboard::StdinKeyboard(int escapeDelay) : decoder_(isatty(STDIN_FILENO) == 1, escapeDelay) {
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

void StdinKeyboard::readAvailable() {
  unsigned char buffer[256];
  for (;;) {
    struct pollfd p {
      STDIN_FILENO, POLLIN, 0
    };
    int ready = ::poll(&p, 1, 0);
    if (ready <= 0) return;
    if (p.revents & POLLNVAL) {
      decoder_.endOfInput();
      return;
    }
    ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got > 0) {
      for (ssize_t i = 0; i < got; ++i)
        decoder_.add(buffer[i]);
      lastByte_ = std::chrono::steady_clock::now();
      if (got < static_cast<ssize_t>(sizeof buffer)) return;
    } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
      decoder_.endOfInput();  // end of the pipe or file, or the terminal has gone
      return;
    } else {
      return;
    }
  }
}

std::optional<KeyReading> StdinKeyboard::poll(int waitMs) {
  if (auto r = decoder_.next()) return r;
  readAvailable();
  if (auto r = decoder_.next()) return r;
  if (waitMs > 0) {
    // Nothing waits: give up the processor until input comes or waitMs pass.
    struct pollfd p {
      STDIN_FILENO, POLLIN, 0
    };
    if (::poll(&p, 1, waitMs) > 0) readAvailable();
  }
  if (decoder_.pending()) {
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - lastByte_);
    decoder_.timeout(static_cast<int>(elapsed.count()));
  }
  return decoder_.next();
}

}  // namespace hosted
