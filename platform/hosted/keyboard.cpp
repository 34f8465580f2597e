#include "platform/hosted/keyboard.h"

#include <curses.h>
#include <poll.h>
#include <term.h>
#include <unistd.h>

#include <cerrno>

// curses defines these as macros; here they are the decoder's own names.
#undef timeout

#include "platform/hosted/signals.h"

namespace hosted {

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
      {"kcuu1", 72},  {"kcud1", 80},  {"kcub1", 75},  {"kcuf1", 77},  {"khome", 71},
      {"kend", 79},   {"kpp", 73},    {"knp", 81},    {"kich1", 82},  {"kdch1", 83},
      {"kf1", 59},    {"kf2", 60},    {"kf3", 61},    {"kf4", 62},    {"kf5", 63},
      {"kf6", 64},    {"kf7", 65},    {"kf8", 66},    {"kf9", 67},    {"kf10", 68},
      {"kf11", 133},  {"kf12", 134},  {"kcbt", 15},   {"kLFT", 75},   {"kRIT", 77},
      {"kHOM", 71},   {"kEND", 79},   {"kPRV", 73},   {"kNXT", 81},   {"kUP", 72},
      {"kDN", 80},    {"kHOM5", 119}, {"kEND5", 117}, {"kPRV5", 132}, {"kNXT5", 118},
      {"kLFT5", 115}, {"kRIT5", 116}, {"kUP5", 141},  {"kDN5", 145},  {"kHOM3", 151},
      {"kEND3", 159}, {"kPRV3", 153}, {"kNXT3", 161}, {"kUP3", 152},  {"kDN3", 160},
      {"kLFT3", 155}, {"kRIT3", 157}, {"kDC5", 147},  {"kIC5", 146},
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
