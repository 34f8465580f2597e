/*
 * Opens a log for reading and hands the caller its descriptor, or the reason why it cannot.
 * openBatchLog picks the source: a named path and the default lookup both pass through
 * openNamedLog to openRegularFile, while "-" duplicates stdin. The operand of the run is kept
 * apart from this, in one process-wide value that must be set before it is read.
 */
#include "platform/hosted/process/log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/hosted/process/posix_files.h"

namespace hosted {

namespace {

constexpr const char* notRegular = "not a regular file";

// What a name that is there but not a regular file is.
const char* whatIsNotRegular(mode_t mode) {
  return S_ISDIR(mode) ? std::strerror(EISDIR) : notRegular;
}

std::optional<std::string>& operandOfRun() {
  static std::optional<std::string> operand;
  return operand;
}

}  // namespace

int openRegularFile(const std::string& path, std::string& reason) {
  if (path.empty()) {
    reason = std::strerror(ENOENT);
    return -1;
  }
  // Looked at before it is opened, so that a device or a FIFO is never opened at all.
  struct stat info;
  if (stat(path.c_str(), &info) != 0) {
    reason = std::strerror(errno);
    return -1;
  }
  if (!S_ISREG(info.st_mode)) {
    reason = whatIsNotRegular(info.st_mode);
    return -1;
  }
  int fd = -1;
  do {
    // Should a FIFO take the name after the look, O_NONBLOCK keeps the open from waiting for a
    // writer, and O_NOCTTY keeps a terminal from becoming the controlling one.
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    reason = std::strerror(errno);
    return -1;
  }
  // The name may have been replaced between the look and the open.
  if (fstat(fd, &info) != 0) {
    reason = std::strerror(errno);
    ::close(fd);
    return -1;
  }
  if (!S_ISREG(info.st_mode)) {
    reason = whatIsNotRegular(info.st_mode);
    ::close(fd);
    return -1;
  }
  return fd;
}

std::optional<OpenedLog> openNamedLog(const std::string& path, std::string& reason) {
  const int fd = openRegularFile(path, reason);
  if (fd < 0) return std::nullopt;
  return OpenedLog{fd, path};
}

std::optional<OpenedLog> openBatchLog(const std::optional<std::string>& operand,
                                      std::string& message) {
  std::string reason;
  std::optional<OpenedLog> log;
  std::string shown;
  if (!operand) {
    shown = "DRIFTFIX.LOG";
    log = openNamedLog(PosixFileSystem::resolveName("driftfix.log"), reason);
    // The lookup may find another spelling, such as driftfix.log; messages keep the fixed
    // upper-case name.
    if (log) log->shownName = shown;
  } else if (*operand == "-") {
    shown = "-";
    // A duplicate numbered 3 or higher lets the owner close the log while stdin stays open. The
    // two share one read position.
    const int fd = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
    struct stat info;
    if (fd < 0 || fstat(fd, &info) != 0) {
      reason = std::strerror(errno);
      // The reason is taken first, as close may change errno.
      if (fd >= 0) ::close(fd);
    } else if (S_ISDIR(info.st_mode)) {
      reason = std::strerror(EISDIR);
      ::close(fd);
    } else {
      log = OpenedLog{fd, shown};
    }
  } else {
    shown = *operand;
    log = openNamedLog(*operand, reason);
  }
  if (!log) message = "driftlog: " + shown + ": " + reason;
  return log;
}

void setLogOperand(std::optional<std::string> operand) {
  operandOfRun() = std::move(operand);
}

const std::optional<std::string>& logOperand() {
  return operandOfRun();
}

}  // namespace hosted
