// POSIX files for the console: case-insensitive lookup in the current directory, regular files
// only, opens that never block, 64-bit lengths and positions.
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

  console::FileStatus open(console::TextView name, console::FileAccess access, bool createIfMissing,
                           int& handle) override;
  console::FileStatus length(int handle, int64_t& bytes) override;
  console::FileStatus read(int handle, int64_t offset, console::Byte* buffer, int count,
                           int& got) override;
  void close(int handle) override;

  // The name under which `name` is found in its directory without regard to case: an exact
  // match wins, otherwise the first match in byte order; `name` itself when nothing matches.
  static std::string resolveName(const std::string& name);

 private:
  std::set<int> handles_;  // the descriptors this file system has open
};

}  // namespace hosted
