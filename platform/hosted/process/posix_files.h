// POSIX files for the console: case-insensitive lookup in the current directory, regular files
// only, opens that never block, descriptors that are never writable, 64-bit lengths and
// positions.
#pragma once

#include <set>
#include <string>

#include "console/console.h"

namespace hosted {

class PosixFileSystem final : public console::FileSystem {
 public:
  PosixFileSystem() = default;
  PosixFileSystem(const PosixFileSystem&) = delete;
  PosixFileSystem& operator=(const PosixFileSystem&) = delete;
  ~PosixFileSystem();

  // Opens for reading only, whatever `access` asks for (nothing of ours writes a file); a file
  // that is created is created empty.
  console::FileStatus open(console::TextView name, console::FileAccess access, bool createIfMissing,
                           int& handle) override;
  console::FileStatus length(int handle, int64_t& bytes) override;
  console::FileStatus read(int handle, int64_t offset, console::Byte* buffer, int count,
                           int& got) override;
  void close(int handle) override;

  // The name under which `name` is found in its directory without regard to case: the exact
  // name, then its upper-case form, then the first match in byte order, each only when it is a
  // regular file; otherwise `name` itself (or the first match when `name` is not there).
  static std::string resolveName(const std::string& name);

  // From now on `name` (matched without regard to case) opens `fd`, a regular file that the
  // process entry opened from a path of the command line, in place of any lookup. The file
  // system owns `fd` from here on.
  void bind(const std::string& name, int fd);

 private:
  std::set<int> handles_;  // the descriptors this file system has open
  std::string boundName_;
  int boundFd_ = -1;
};

}  // namespace hosted
