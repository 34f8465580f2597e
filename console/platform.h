// The platform interfaces through which the console reaches the outside world: each target
// (hosted Linux, DOS) implements them.
#pragma once

#include <cstdint>

#include "console/cell.h"
#include "console/text_value.h"

namespace console {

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
  // Never waits for a key (the platform may give up the processor while none waits, until
  // input comes or the screen is due to change). Takes the next key reading if one waits and
  // stores it in `reading`: one byte for a key with a character, or 0 and the scan code.
  // Returns the number of bytes, 0 when no key.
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

}  // namespace console
