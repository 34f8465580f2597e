/*
 * Gets bytes out to a descriptor whole, either directly or gathered first. OutputBuffer fills
 * through append or through reserve and commit, hands what waits to writeAll once 64 KiB are
 * reached, and keeps the errno of the first failure. After that it drops what comes in, and finish
 * turns the outcome into an exit status.
 */
#include "platform/hosted/text/output.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace hosted {

bool writeOut(std::string_view bytes) {
  return std::fflush(stdout) == 0 && writeAll(STDOUT_FILENO, bytes);
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      // A non-blocking descriptor (set so by whoever shares it) that is full for now.
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        pollfd ready{fd, POLLOUT, 0};
        if (::poll(&ready, 1, -1) >= 0 || errno == EINTR) continue;
      }
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Fewer than `capacity` bytes wait after each append or commit, so the extra `widest` bytes leave
// room for the next reserve.
OutputBuffer::OutputBuffer(std::FILE* out, size_t widest)
    : fd_(fileno(out)), buffer_(capacity + widest) {}

void OutputBuffer::append(std::string_view text) {
  while (!text.empty()) {
    const size_t room = buffer_.size() - used_;
    if (room == 0) {
      flush();
      continue;
    }
    const size_t n = text.size() < room ? text.size() : room;
    std::memcpy(buffer_.data() + used_, text.data(), n);
    used_ += n;
    text.remove_prefix(n);
    if (used_ >= capacity) flush();
  }
}

bool OutputBuffer::flush() {
  if (error_ == 0 && !writeAll(fd_, std::string_view(buffer_.data(), used_))) error_ = errno;
  // Emptied after a failure too, otherwise append would find no room and loop forever.
  used_ = 0;
  // Set again because a call after the failure skips writeAll, and errno may have changed since.
  if (error_ != 0) errno = error_;
  return error_ == 0;
}

int OutputBuffer::finish(bool read, const char* what) {
  // What was written stays written, also when the log failed under us.
  const bool written = flush();
  if (!read) return 1;
  if (!written && error_ != EPIPE) {
    std::fprintf(stderr, "driftlog: cannot write the %s: %s\n", what, std::strerror(error_));
    return 1;
  }
  return 0;
}

}  // namespace hosted
