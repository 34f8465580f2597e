// A console platform with nothing to show and no keys: for the one-shot modes, which run the
// programs' code and read what it drew from the console's cells.
#pragma once

#include "console/console.h"
#include "platform/hosted/process/posix_files.h"
#include "platform/hosted/process/process.h"

namespace hosted {

class QuietPlatform final : public console::Display,
                            public console::Keyboard,
                            public console::Clock,
                            public console::Process {
 public:
  explicit QuietPlatform(console::Clock* clock = nullptr) : clock_(clock) {}

  console::Platform platform() { return console::Platform{*this, *this, files, *this, *this}; }

  void showCells(int, int, const console::Cell*, int) override {}
  void showCursor(int, int) override {}
  void bell() override {}
  int pollKey(console::Byte*) override { return 0; }
  int32_t hundredthsSinceMidnight() override {
    return clock_ != nullptr ? clock_->hundredthsSinceMidnight() : 0;
  }
  [[noreturn]] void endProcess(int status) override { throw ProgramEnd{status}; }

  PosixFileSystem files;

 private:
  console::Clock* clock_;
};

}  // namespace hosted
