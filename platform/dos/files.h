// Files on DOS: the handle services of INT 21h. DOS itself matches names without regard to
// case; names are 8.3.
#pragma once

#include <cstdint>

#include "console/console.h"

namespace dos {

// The console's reading of a DOS error code from a failed open.
console::FileStatus openStatus(uint16_t dosError);

class DosFiles final : public console::FileSystem {
 public:
  console::FileStatus open(console::TextView name, console::FileAccess access, bool createIfMissing,
                           int& handle) override;
  console::FileStatus length(int handle, int64_t& bytes) override;
  console::FileStatus read(int handle, int64_t offset, console::Byte* buffer, int count,
                           int& got) override;
  void close(int handle) override;
};

}  // namespace dos
