// The console context: the screen model, the print window, the file table, the error trap and the
// random state of one program run, and the small platform interfaces through which it reaches the
// outside world. Freestanding-clean: no heap, no exceptions, no library I/O.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace console {

using Byte = unsigned char;

// A read-only run of bytes in code page 437. Texts are counted, never terminated.
using TextView = std::string_view;

inline constexpr int screenRows = 25;
inline constexpr int screenColumns = 80;

// Where the cell at (row, column), both from 1, stands in a screen's cells (reading order).
constexpr int cellIndex(int row, int column) {
  return (row - 1) * screenColumns + (column - 1);
}

// One character cell of the text screen: a code page 437 code and a PC attribute byte
// (bits 0-3 foreground, 4-6 background, 7 blink).
struct Cell {
  Byte code = ' ';
  Byte attribute = 7;
  bool operator==(const Cell&) const = default;
};

// A text held by value: up to `capacity` bytes. Operations that would make a longer text raise
// "Out of string space" through the console; Text itself only refuses to grow.
class Text {
 public:
  static constexpr int capacity = 255;

  constexpr Text() = default;
  // A copy takes the bytes in use, not the whole capacity: texts are handed back by value all
  // the time, and most hold a few characters.
  constexpr Text(const Text& other) : length_(other.length_) {
    for (int i = 0; i < length_; ++i)
      bytes_[static_cast<size_t>(i)] = other.bytes_[static_cast<size_t>(i)];
  }
  constexpr Text& operator=(const Text& other) {
    length_ = other.length_;
    for (int i = 0; i < length_; ++i)
      bytes_[static_cast<size_t>(i)] = other.bytes_[static_cast<size_t>(i)];
    return *this;
  }
  // Takes at most `capacity` bytes of `source`.
  constexpr Text(TextView source) {
    for (char c : source) {
      if (!push(static_cast<Byte>(c))) break;
    }
  }

  constexpr int length() const { return length_; }
  constexpr bool empty() const { return length_ == 0; }
  constexpr Byte operator[](int i) const { return static_cast<Byte>(bytes_[i]); }
  constexpr const char* data() const { return bytes_.data(); }
  constexpr TextView view() const { return TextView(bytes_.data(), static_cast<size_t>(length_)); }
  constexpr operator TextView() const { return view(); }

  // Appends one byte; false (and no change) when the text is full.
  constexpr bool push(Byte b) {
    if (length_ >= capacity) return false;
    bytes_[static_cast<size_t>(length_++)] = static_cast<char>(b);
    return true;
  }
  // Appends bytes; false (and no change) when they do not all fit.
  constexpr bool append(TextView more) {
    if (static_cast<int>(more.size()) > capacity - length_) return false;
    for (char c : more)
      bytes_[static_cast<size_t>(length_++)] = c;
    return true;
  }
  constexpr void set(int i, Byte b) { bytes_[static_cast<size_t>(i)] = static_cast<char>(b); }
  constexpr void clear() { length_ = 0; }

  friend constexpr bool operator==(const Text& a, const Text& b) { return a.view() == b.view(); }
  friend constexpr bool operator==(const Text& a, TextView b) { return a.view() == b; }

 private:
  // Only the first length_ bytes are ever read, so the rest is left as it is: a text is made
  // and copied many times a row, and clearing 255 bytes each time would cost more than its use.
  std::array<char, capacity> bytes_;
  int length_ = 0;
};

// The numbered run-time errors and their messages (errorMessage in runtime.h).
enum class ErrorCode : uint8_t {
  IllegalFunctionCall = 5,
  Overflow = 6,
  TypeMismatch = 13,
  OutOfStringSpace = 14,
  BadFileNameOrNumber = 52,
  FileNotFound = 53,
  FileAlreadyOpen = 55,
  DeviceIoError = 57,
  BadRecordLength = 59,
  BadRecordNumber = 63,
  TooManyFiles = 67,
  PermissionDenied = 70,
  PathFileAccessError = 75,
  PathNotFound = 76,
};

// ---- Platform interfaces: each target (hosted Linux, later DOS) implements these. ----

// Shows the console's screen. The console keeps the cells and tells the display where they may
// have changed only when the screen must be seen: at each key poll, before the bell and at the
// program's end, in runs of cells (no call per character).
class Display {
 public:
  // `count` cells of one row from (row, column) on, which may have changed since the display
  // was last told: it shows those that differ from what it shows, and only those.
  virtual void showCells(int row, int column, const Cell* cells, int count) = 0;
  // The hardware cursor; column 1..80 (a pending wrap shows in column 80).
  virtual void showCursor(int row, int column) = 0;
  // The bell (character 7 to the DOS console).
  virtual void bell() = 0;

 protected:
  ~Display() = default;
};

// The BIOS keyboard buffer.
class Keyboard {
 public:
  // Never waits (the platform may yield the processor for about a millisecond when no key
  // waits). Takes the next key reading if one waits and stores it in `reading`: one byte for a
  // key with a character, or 0 and the scan code. Returns the number of bytes, 0 when no key.
  virtual int pollKey(Byte reading[2]) = 0;

 protected:
  ~Keyboard() = default;
};

enum class FileStatus : uint8_t {
  Ok,
  NotFound,          // no such file (or it cannot be found for any other reason)
  PathNotFound,      // a directory of the name does not exist
  PermissionDenied,  // access refused by permissions
  AccessError,       // not a regular file, or access refused for another reason
  IoError,           // a read or length query failed on an open file
  TooManyFiles,      // the platform has no handle left
};

enum class FileAccess : uint8_t { Read, Write, ReadWrite };

// Files of the current directory. Names are looked up without regard to case (an exact match
// wins); only regular files open, and opening never blocks.
class FileSystem {
 public:
  virtual FileStatus open(TextView name, FileAccess access, bool createIfMissing, int& handle) = 0;
  virtual FileStatus length(int handle, int64_t& bytes) = 0;
  // Reads up to `count` bytes at `offset`; `got` < `count` only at the end of the file.
  virtual FileStatus read(int handle, int64_t offset, Byte* buffer, int count, int& got) = 0;
  virtual void close(int handle) = 0;

 protected:
  ~FileSystem() = default;
};

class Clock {
 public:
  // The DOS time of day: hundredths of a second since midnight, 0..8639999.
  virtual int32_t hundredthsSinceMidnight() = 0;

 protected:
  ~Clock() = default;
};

class Process {
 public:
  // Ends the process: shows the final screen as the platform does and returns `status`.
  [[noreturn]] virtual void endProcess(int status) = 0;

 protected:
  ~Process() = default;
};

struct Platform {
  Display& display;
  Keyboard& keyboard;
  FileSystem& files;
  Clock& clock;
  Process& process;
};

// ---- The console state. ----

enum class FileMode : uint8_t { Closed, Input, Records };

struct FileEntry {
  FileMode mode = FileMode::Closed;
  int handle = -1;
  int recordLength = 128;
};

struct Console;
// The error-trap handler. It must not return (it ends the program); if it does, the error is
// reported as if no trap had been set.
using TrapHandler = void (*)(Console&);

inline constexpr int maxFileNumber = 15;

struct Console {
  explicit Console(const Platform& p) : platform(p) {}

  static constexpr std::array<uint8_t, screenRows> filled(int value) {
    std::array<uint8_t, screenRows> a{};
    for (uint8_t& v : a)
      v = static_cast<uint8_t>(value);
    return a;
  }

  Platform platform;

  std::array<Cell, screenRows * screenColumns> cells{};
  // Per row, the columns written since the display was last told (none while from > to).
  std::array<uint8_t, screenRows> changedFrom = filled(screenColumns + 1);
  std::array<uint8_t, screenRows> changedTo{};
  int row = 1;     // 1..25
  int column = 1;  // 1..81; 81 means a wrap is pending
  int top = 1;     // print window
  int bottom = 24;
  int foreground = 7;  // 0..31, 16..31 blinking
  int background = 0;  // 0..15

  std::array<FileEntry, maxFileNumber + 1> files{};  // index 0 unused

  TrapHandler trap = nullptr;
  bool handlingError = false;
  ErrorCode currentError = ErrorCode::IllegalFunctionCall;

  uint32_t randomState = 0x50000u;
};

}  // namespace console
