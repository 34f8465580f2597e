#include "platform/hosted/cmos/cmos_image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/hosted/process/log_file.h"

namespace hosted {

std::optional<CmosImageChoice> parseCmosImageChoice(const char* value) {
  if (value == nullptr) return std::nullopt;
  std::string_view text = value;
  constexpr std::string_view prefix = "file:", suffix = "+mca";
  if (!text.starts_with(prefix)) return std::nullopt;
  text.remove_prefix(prefix.size());
  CmosImageChoice choice;
  if (text.ends_with(suffix)) {
    choice.mca = true;
    text.remove_suffix(suffix.size());
  }
  choice.path = std::string(text);
  return choice;
}

std::optional<std::vector<uint8_t>> loadCmosImage(const std::string& path, std::string& reason) {
  // Only a regular file is read; a device or FIFO of the name is never opened.
  const int fd = openRegularFile(path, reason);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  ::fstat(fd, &info);  // its length, for a message about a file over 256 bytes
  // One byte more than the largest image tells a larger file from an image.
  std::vector<uint8_t> bytes(257);
  size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      reason = std::strerror(errno);
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  if (!isCmosImageSize(got)) {
    // Past 256 bytes only the file's length says how long it is.
    const long long size =
        got <= 256 ? static_cast<long long>(got) : std::max<long long>(info.st_size, 257);
    reason = std::to_string(size) + (size == 1 ? " byte" : " bytes") +
             ", not a CMOS image of 64, 128 or 256 bytes";
    return std::nullopt;
  }
  bytes.resize(got);
  return bytes;
}

bool saveCmosImage(const std::string& path, const std::vector<uint8_t>& bytes,
                   std::string& reason) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  std::string temporary =
      (slash == std::string::npos ? std::string() : folder) + ".ramscope-XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) {
    reason = std::strerror(errno);
    return false;
  }
  auto fail = [&](int error) {
    ::close(fd);
    ::unlink(temporary.c_str());
    reason = std::strerror(error);
    return false;
  };
  size_t put = 0;
  while (put < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + put, bytes.size() - put);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(errno);
    put += static_cast<size_t>(n);
  }
  // The mode a new file gets from the umask (mkstemp gives 0600).
  const mode_t mask = ::umask(0);
  ::umask(mask);
  if (::fchmod(fd, 0666 & ~mask) != 0 || ::fsync(fd) != 0) return fail(errno);
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    reason = std::strerror(error);
    return false;
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    reason = std::strerror(error);
    return false;
  }
  return true;
}

}  // namespace hosted
