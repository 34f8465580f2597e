// The keyboard over stdin: a terminal in raw mode without echo (Ctrl+C, Ctrl+Z still signal),
// or a pipe, file or device, read without ever blocking and decoded into BIOS readings. Bytes are
// read only as readings are taken, one small buffer at a time, so memory does not grow with the
// input whatever stdin is (a file or /dev/zero always has more).
#pragma once

#include <termios.h>

#include <array>
#include <chrono>
#include <optional>

#include "platform/hosted/keys/key_decoder.h"

namespace hosted {

class StdinKeyboard {
 public:
  // Notes the terminal's modes (before anything changes them); nothing else yet. A lone ESC
  // waits `escapeDelay` ms for the rest of a sequence.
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

  // The next reading. When none waits, waits for input at most `waitMs` (no limit when
  // negative; less when a lone ESC is due sooner), or until a signal that the platform handles.
  std::optional<KeyReading> poll(int waitMs);

 private:
  using Time = std::chrono::steady_clock::time_point;

  std::optional<KeyReading> decodeBuffered();
  bool readWaiting();
  int escapeElapsedMs() const;

  bool terminal_ = false;
  bool raw_ = false;
  struct termios original_ {};
  KeyDecoder decoder_;
  std::array<unsigned char, 256> buffer_{};
  size_t next_ = 0;  // the buffer's bytes from next_ to end_ are not decoded yet
  size_t end_ = 0;
  // Since when stdin has had nothing more to read; unknown after a read that filled the buffer.
  std::optional<Time> drainedAt_;
};

}  // namespace hosted
