// How the hosted platform shows the console's screen: a terminal (ncursesw), or nothing live
// and a text dump of the console's cells at the end.
#pragma once

#include <chrono>

#include "console/console.h"
#include "platform/hosted/text/screen_text.h"

namespace hosted {

class Presenter : public console::Display {
 public:
  virtual ~Presenter() = default;

  void showCursor(int row, int column) override {
    cursorRow_ = row;
    cursorColumn_ = column;
  }
  void bell() override {}

  // Sends what changed since the last flush, now.
  virtual void flush() {}
  // At every key poll: sends what changed, but may hold changes back for a few milliseconds so
  // that a burst of them (a register that flips and flips back) goes out as one update. Returns
  // how soon it must be called again for what it holds back (duration::max() when nothing).
  virtual std::chrono::steady_clock::duration present() {
    flush();
    return std::chrono::steady_clock::duration::max();
  }
  // Ctrl+Z: gives the terminal back before the process stops, takes it again afterwards.
  virtual void suspend() {}
  virtual void resume() {}
  // The terminal changed its size.
  virtual void resized() {}
  // The program has ended with `screen` (the console's cells): the terminal is restored, or the
  // final screen is written. False, errno telling why, when it could not be written.
  virtual bool finish(const ScreenCells& screen) = 0;

 protected:
  int cursorRow_ = 1;
  int cursorColumn_ = 1;
};

}  // namespace hosted
