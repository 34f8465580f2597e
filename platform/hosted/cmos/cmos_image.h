// CMOS images: the RAM of a machine that is not running, as emulators and nvramtool keep it in a
// file of 64, 128 or 256 bytes. The first 128 bytes (or 64) are the RTC's registers; the upper
// 128 of a 256-byte image are its second bank.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hosted {

// RAMSCOPE_CMOS=file:PATH, or file:PATH+mca with the simulated 82360SL-type RAM beside it.
struct CmosImageChoice {
  std::string path;
  bool mca = false;
};

// The image choice that `value` names; nothing when it does not begin with "file:". An empty
// PATH is kept empty, for the caller to refuse.
std::optional<CmosImageChoice> parseCmosImageChoice(const char* value);

// Whether `size` is the size of a CMOS image.
constexpr bool isCmosImageSize(size_t size) {
  return size == 64 || size == 128 || size == 256;
}

// Reads the image at `path`, opened read-only and never written. On failure returns nothing
// and sets `reason` to what follows "PATH: " in the message (the system's reason, or the size
// that is not an image's).
std::optional<std::vector<uint8_t>> loadCmosImage(const std::string& path, std::string& reason);

// Writes `bytes` to `path` through a temporary file in the same folder, renamed over `path`
// once it is complete, so that a failed save leaves no half file. On failure returns false and
// sets `reason` to what follows "PATH: " in the message.
bool saveCmosImage(const std::string& path, const std::vector<uint8_t>& bytes, std::string& reason);

}  // namespace hosted
