// The program's hold of the terminal for its run: the presenter (the terminal through curses,
// or the headless dump), the keyboard over stdin in raw mode, and the signals. Taken when the
// session opens, given back on every way out: by finish, or by the destructor when an
// exception passes. It is the console's keyboard, so each key poll is the safe point where a
// signal ends the program, Ctrl+Z stops it, a resize redraws, and the wait for a key happens.
#pragma once

#include <memory>
#include <string>

#include "platform/hosted/hosted.h"
#include "platform/hosted/keys/keyboard.h"
#include "platform/hosted/terminal/presenter.h"

namespace hosted {

class TerminalSession final : public console::Keyboard {
 public:
  // Takes the terminal (or, when stdout is not one, prepares the dump). Null, with a one-line
  // message in `error`, when the terminal cannot show the screen; nothing is drawn then.
  static std::unique_ptr<TerminalSession> open(const char* programName,
                                               const UntilChange& untilChange, std::string& error);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  console::Display& display() { return *presenter_; }
  int pollKey(console::Byte reading[2]) override;

  // The program has ended with `screen` (the console's cells): the terminal given back, the
  // final screen written. 0, or the errno why it could not be written (a closed pipe is fine).
  int finish(const ScreenCells& screen);
  // The exit status for the program's `status`. When a signal ended the program, the process
  // ends here by that signal's default action (128 + n where that does not end it).
  int exitStatus(int status);

 private:
  explicit TerminalSession(const UntilChange& untilChange);
  void suspend();
  bool resumed();

  StdinKeyboard keys_;  // first: it notes the terminal's modes before curses changes them
  std::unique_ptr<Presenter> presenter_;
  UntilChange untilChange_;
  bool suspended_ = false;
};

}  // namespace hosted
