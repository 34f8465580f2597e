// driftlog --text.
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "driftlog/driftlog.h"
#include "driftlog/entry.h"
#include "driftlog/log_record.h"
#include "platform/hosted/batch/batch.h"
#include "platform/hosted/batch/log_records.h"
#include "platform/hosted/terminal/cp437.h"
#include "platform/hosted/terminal/screen_text.h"

namespace hosted {

namespace {

// The lines as UTF-8, gathered and written in large pieces; the first failed write stops them.
class LineWriter {
 public:
  explicit LineWriter(std::FILE* out) : fd_(fileno(out)), buffer_(capacity + slack) {}

  void line(console::TextView codes) {
    // The row and its line end fit behind what waits, or that goes out first. (The slack
    // holds the widest row a screen can hold.)
    if (used_ > capacity || utf8Room(codes.size()) + 1 > buffer_.size() - used_) flush();
    char* out = putUtf8(buffer_.data() + used_, codes);
    *out++ = '\n';
    used_ = static_cast<size_t>(out - buffer_.data());
    if (used_ >= capacity) flush();
  }

  // False, errno telling why, once a write has failed.
  bool flush() {
    if (error_ == 0 && !writeAll(fd_, std::string_view(buffer_.data(), used_))) error_ = errno;
    used_ = 0;
    if (error_ != 0) errno = error_;
    return error_ == 0;
  }

  int error() const { return error_; }

  static void sink(void* writer, console::TextView row) {
    static_cast<LineWriter*>(writer)->line(row);
  }

 private:
  static constexpr size_t capacity = size_t{1} << 16;
  static constexpr size_t slack = utf8Room(console::screenRows * console::screenColumns) + 1;
  int fd_;
  int error_ = 0;
  std::vector<char> buffer_;
  size_t used_ = 0;
};

}  // namespace

int writeLogText(std::FILE* out) {
  LogRecords log;
  if (!log.open()) return 1;
  LineWriter writer(out);
  const bool read = log.forEach([&](int64_t, driftlog::RecordBytes bytes) {
    driftlog::entryText(log.console(), driftlog::decodeRecord(bytes), LineWriter::sink, &writer);
    return writer.error() == 0;
  });
  // What was written stays written, also when the log failed under us.
  const bool written = writer.flush();
  if (!read) return 1;
  // A closed pipe is the reader's choice (| head), not a failure of ours.
  if (!written && writer.error() != EPIPE) {
    std::fprintf(stderr, "driftlog: cannot write the text: %s\n", std::strerror(writer.error()));
    return 1;
  }
  return 0;
}

}  // namespace hosted
