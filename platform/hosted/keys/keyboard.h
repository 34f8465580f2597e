// The keyboard over stdin: a terminal in raw mode without echo (Ctrl+C, Ctrl+Z still signal),
// or a pipe or file, read without ever blocking and decoded into BIOS readings.
#pragma once

#include <termios.h>

#include <chrono>
#include <optional>

#include "platform/hosted/keys/key_decoder.h"

namespace hosted {

class StdinKeyboard {
 public:
  // Notes the terminal's modes (before anything changes them); nothing else yet. A lone ESC on
  // a terminal waits `escapeDelay` ms for the rest of a sequence.
  explicit StdinKeyboard(int escapeDelay = KeyDecoder::escapeDelayMs);
  StdinKeyboard(const StdinKeyboard&) = delete;
  StdinKeyboard& operator=(const StdinKeyboard&) = delete;
  ~StdinKeyboard() { restore(); }

  bool isTerminal() const { return terminal_; }
  // Raw mode on a terminal, built from the modes in force now (the presenter may have set some).
  void enterRawMode();
  // The modes noted at construction, back on the terminal.
  void restore();
  // The current terminal's own key strings (terminfo), once curses has loaded its entry.
  void addTerminfoKeys();

  // The next reading. When none waits, waits at most `waitMs` for input.
  std::optional<KeyReading> poll(int waitMs);

 private:
  void readAvailable();

  bool terminal_ = false;
  bool raw_ = false;
  struct termios original_ {};
  KeyDecoder decoder_;
  std::chrono::steady_clock::time_point lastByte_{};
};

}  // namespace hosted
