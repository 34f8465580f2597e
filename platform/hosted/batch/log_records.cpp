#include "platform/hosted/batch/log_records.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "console/runtime.h"
#include "driftlog/driftlog.h"
#include "platform/hosted/batch/drift.h"

namespace hosted {

namespace {

// Records are read this many at a time: one read of the file for thousands of entries.
constexpr int64_t recordsPerRead = 4096;

// A run-time error of an EntryConsole, carried out of it to the loop.
struct ConsoleError {
  console::ErrorCode code;
};

[[noreturn]] void throwError(console::Console& con) {
  throw ConsoleError{con.currentError};
}

// Waits until `fd` has something to read (or an error or hang-up to tell).
void waitReadable(int fd) {
  pollfd ready{fd, POLLIN, 0};
  while (::poll(&ready, 1, -1) < 0 && errno == EINTR) {
  }
}

// Reads up to `count` bytes at `offset` (by position) or from the stream; stops early only at
// the end of the input. The bytes read, or -1 with errno.
ssize_t readFully(int fd, bool stream, int64_t offset, console::Byte* buffer, size_t count) {
  size_t got = 0;
  while (got < count) {
    const ssize_t n = stream ? ::read(fd, buffer + got, count - got)
                             : ::pread(fd, buffer + got, count - got,
                                       static_cast<off_t>(offset) + static_cast<off_t>(got));
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        waitReadable(fd);
        continue;
      }
      return -1;
    }
    if (n == 0) break;  // the end of the input
    got += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(got);
}

std::optional<int64_t> windowSince, windowUntil;

}  // namespace

void setRecordWindow(std::optional<int64_t> since, std::optional<int64_t> until) {
  windowSince = since;
  windowUntil = until;
}

bool LogRecords::inWindow(driftlog::RecordBytes bytes) {
  const std::optional<int64_t> time = timeOf(driftlog::decodeRecord(bytes));
  return time && (!windowSince || *time >= *windowSince) && (!windowUntil || *time < *windowUntil);
}

EntryConsole::EntryConsole() : con_(quiet_.platform()) {
  console::setErrorTrap(con_, throwError);
}

LogRecords::LogRecords()
    : piece_(static_cast<size_t>(driftlog::recordLength) * recordsPerRead),
      windowed_(windowSince.has_value() || windowUntil.has_value()) {}

LogRecords::~LogRecords() {
  if (log_.fd >= 0) ::close(log_.fd);
}

bool LogRecords::open() {
  std::string message;
  std::optional<OpenedLog> log = openBatchLog(logOperand(), message);
  if (!log) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return false;
  }
  log_ = *log;
  struct stat input, output;
  if (fstat(log_.fd, &input) != 0) {
    reportError(std::strerror(errno));
    return false;
  }
  // Writing the log's own records behind it would read them again, without end.
  if (fstat(STDOUT_FILENO, &output) == 0 && input.st_dev == output.st_dev &&
      input.st_ino == output.st_ino) {
    reportError("input file is output file");
    return false;
  }
  stream_ = !S_ISREG(input.st_mode);
  if (!stream_) {
    // A file on stdin is read from where its descriptor stands, as `cat` reads it.
    if (log_.shownName == "-") {
      const off_t at = ::lseek(log_.fd, 0, SEEK_CUR);
      start_ = at > 0 && at <= input.st_size ? static_cast<int64_t>(at) : 0;
    }
    const int64_t bytes = static_cast<int64_t>(input.st_size) - start_;
    count_ = bytes / driftlog::recordLength;
    trailing_ = bytes % driftlog::recordLength;
  }
  return true;
}

void LogRecords::reportError(const std::string& what) const {
  std::fprintf(stderr, "driftlog: %s: %s\n", log_.shownName.c_str(), what.c_str());
}

bool LogRecords::forEachPiece(const PieceFunction& each) {
  try {
    return stream_ ? streamPieces(each) : filePieces(each);
  } catch (const ConsoleError& e) {
    const console::TextView message = console::errorMessage(e.code);
    reportError(std::string(message.data(), message.size()));
    return false;
  }
}

bool LogRecords::filePieces(const PieceFunction& each) {
  for (int64_t first = 0; first < count_; first += recordsPerRead) {
    const int64_t records = count_ - first < recordsPerRead ? count_ - first : recordsPerRead;
    const size_t bytes = static_cast<size_t>(records) * driftlog::recordLength;
    const ssize_t got =
        readFully(log_.fd, false, start_ + first * driftlog::recordLength, piece_.data(), bytes);
    if (got < 0) {
      reportError(std::strerror(errno));
      return false;
    }
    // Only bytes read make records: a log cut short under us ends the run, whatever its length
    // is by now (it may have grown again).
    if (static_cast<size_t>(got) < bytes) {
      reportError("shorter than when it was opened");
      return false;
    }
    if (!each(first + 1, std::span<const console::Byte>(piece_.data(), bytes))) break;
  }
  return true;
}

bool LogRecords::streamPieces(const PieceFunction& each) {
  int64_t first = 0;
  size_t held = 0;  // bytes of a record that the last piece began
  for (;;) {
    const size_t want = piece_.size() - held;
    const ssize_t got = readFully(log_.fd, true, 0, piece_.data() + held, want);
    if (got < 0) {
      reportError(std::strerror(errno));
      return false;
    }
    const bool atEnd = static_cast<size_t>(got) < want;
    held += static_cast<size_t>(got);
    const size_t records = held / driftlog::recordLength;
    const size_t bytes = records * driftlog::recordLength;
    if (records > 0) {
      if (!each(first + 1, std::span<const console::Byte>(piece_.data(), bytes))) break;
      first += static_cast<int64_t>(records);
      std::memmove(piece_.data(), piece_.data() + bytes, held - bytes);
      held -= bytes;
    }
    if (atEnd) {
      count_ = first;
      trailing_ = static_cast<int64_t>(held);
      break;
    }
  }
  return true;
}

}  // namespace hosted
