// A scripted platform for running the console and whole programs in-process: a headless screen,
// keys from a script, real files (POSIX, in the current directory), a settable clock.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "platform/hosted/hosted.h"
#include "platform/hosted/process/posix_files.h"

namespace testing_support {

// The real files of the current directory, with reads that a test can make fail.
class TestFiles final : public console::FileSystem {
 public:
  // Called before every read with its offset and byte count: true fails it as an I/O error.
  std::function<bool(int64_t offset, int count)> failRead;
  int reads = 0;  // reads asked for, failed ones included

  console::FileStatus open(console::TextView name, console::FileAccess access, bool createIfMissing,
                           int& handle) override {
    return posix.open(name, access, createIfMissing, handle);
  }
  console::FileStatus length(int handle, int64_t& bytes) override {
    return posix.length(handle, bytes);
  }
  console::FileStatus read(int handle, int64_t offset, console::Byte* buffer, int count,
                           int& got) override {
    ++reads;
    got = 0;
    if (failRead && failRead(offset, count)) return console::FileStatus::IoError;
    return posix.read(handle, offset, buffer, count, got);
  }
  void close(int handle) override { posix.close(handle); }

 private:
  hosted::PosixFileSystem posix;
};

class TestPlatform final : public console::Display,
                           public console::Keyboard,
                           public console::Clock,
                           public console::Process {
 public:
  TestPlatform();

  console::Console con;

  // ---- Script ----
  // Each poll of the keyboard takes the next script entry: a reading, or nothing (no key this
  // poll). Once the script is used up every poll gives Esc (end of input), as the hosted
  // keyboard does.
  void pushKey(std::string reading) { keys.push_back(std::move(reading)); }
  void pushNoKey(int polls = 1) {
    for (int i = 0; i < polls; ++i)
      keys.push_back(std::nullopt);
  }
  // Extended keys as readings.
  static std::string extended(int scanCode) { return std::string(1, '\0') + char(scanCode); }

  int32_t time = 0;  // hundredths since midnight

  // Starts the console from a screen that this display shows already, as on DOS.
  void startFrom(
      const std::array<console::Cell, console::screenRows * console::screenColumns>& cells, int row,
      int column);

  // Runs `program` against `con`; returns the exit status given to endProcess.
  int run(const std::function<void(console::Console&)>& program);

  // ---- What happened ----
  // The screen as the display was last told it: at the last key poll, bell or end, or the last
  // console::showScreen (at every poll it is checked to be the console's own).
  // Row r (1..25) as code page 437 bytes with trailing blanks removed.
  std::string row(int r) const;
  // Row r as UTF-8 glyphs with trailing blanks removed.
  std::string rowUtf8(int r) const;
  // The whole screen as the headless dump writes it: 25 lines of UTF-8.
  std::string dump() const;
  console::Cell cell(int r, int c) const { return shown[idx(r, c)]; }

  int bells = 0;
  long cellsShown = 0;  // cells shown that differed from what was shown
  long polls = 0;
  int cursorRowShown = 1, cursorColumnShown = 1;
  std::optional<int> exitStatus;
  std::function<void()> onPoll;  // runs at every key poll (a test can change the world there)

  // ---- Platform interfaces ----
  void showCells(int r, int c, const console::Cell* cells, int count) override;
  void showCursor(int r, int c) override;
  void bell() override { ++bells; }
  int pollKey(console::Byte reading[2]) override;
  int32_t hundredthsSinceMidnight() override { return time; }
  [[noreturn]] void endProcess(int status) override;

  TestFiles files;

 private:
  static size_t idx(int r, int c) { return static_cast<size_t>(console::cellIndex(r, c)); }
  std::vector<console::Cell> shown;
  std::deque<std::optional<std::string>> keys;
};

// A temporary directory made the current directory for the life of the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  // Writes a file of these bytes in the directory.
  void write(const std::string& name, const std::string& bytes) const;

 private:
  std::string path_;
  std::string previous_;
};

}  // namespace testing_support
