// driftlog --text.
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "console/files.h"
#include "console/runtime.h"
#include "driftlog/driftlog.h"
#include "driftlog/entry.h"
#include "driftlog/log_record.h"
#include "platform/hosted/batch/batch.h"
#include "platform/hosted/batch/quiet_console.h"
#include "platform/hosted/cp437.h"
#include "platform/hosted/screen_text.h"

namespace hosted {

namespace {

// A run-time error of the console, carried out of it to writeLogText.
struct ConsoleError {
  console::ErrorCode code;
};

[[noreturn]] void throwError(console::Console& con) {
  throw ConsoleError{con.currentError};
}

// The lines as UTF-8, gathered and written in large pieces; the first failed write stops them.
class LineWriter {
 public:
  explicit LineWriter(std::FILE* out) : fd_(fileno(out)), buffer_(capacity + slack) {
    for (int code = 0; code < 256; ++code) {
      const std::string_view glyph = cp437Glyph(static_cast<unsigned char>(code));
      Glyph& g = glyphs_[static_cast<size_t>(code)];
      g.length = static_cast<unsigned char>(glyph.size());
      std::memcpy(g.bytes, glyph.data(), glyph.size());
    }
  }

  void line(console::TextView codes) {
    // A glyph takes at most 3 bytes: the row and its line end fit behind what waits, or that
    // goes out first. (The slack holds the widest row a screen can hold.)
    if (used_ > capacity || codes.size() * 3 + 1 > buffer_.size() - used_) flush();
    char* out = buffer_.data() + used_;
    for (char c : codes) {
      const auto code = static_cast<unsigned char>(c);
      if (code >= 0x20 && code < 0x7F) {  // the printable ASCII codes are their own glyphs
        *out++ = c;
        continue;
      }
      const Glyph& g = glyphs_[code];
      std::memcpy(out, g.bytes, sizeof g.bytes);
      out += g.length;
    }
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
  struct Glyph {
    char bytes[4];  // a glyph is at most 3 bytes of UTF-8; the 4th lets every copy be whole
    unsigned char length;
  };
  static constexpr size_t capacity = size_t{1} << 16;
  static constexpr size_t slack = 3 * console::screenRows * console::screenColumns + 1;
  int fd_;
  int error_ = 0;
  std::vector<char> buffer_;
  size_t used_ = 0;
  Glyph glyphs_[256] = {};
};

// Records are read this many at a time: one read of the file for thousands of entries.
constexpr int recordsPerRead = 4096;

}  // namespace

int writeLogText(std::FILE* out) {
  QuietPlatform quiet;
  console::Console con(quiet.platform());
  console::setErrorTrap(con, throwError);
  // The log as the viewer finds it: the existence test, then the record open that never
  // creates it; records are read in large pieces here.
  try {
    console::openForReading(con, driftlog::logFileName, 1);
    console::closeAllFiles(con);
    console::openRecordFile(con, driftlog::logFileName, 1, driftlog::recordLength * recordsPerRead,
                            console::RecordOpen::MustExist);
  } catch (const ConsoleError&) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(driftlog::missingLogMessage.size()),
                 driftlog::missingLogMessage.data());
    return 1;
  }

  driftlog::Viewer viewer;
  console::Console scratch(quiet.platform());
  LineWriter writer(out);
  std::vector<console::Byte> piece(static_cast<size_t>(driftlog::recordLength) * recordsPerRead);
  try {
    const int64_t records = console::fileLength(con, 1) / driftlog::recordLength;
    for (int64_t first = 0; first < records && writer.error() == 0; first += recordsPerRead) {
      console::readRecord(con, 1, first / recordsPerRead + 1, piece.data(),
                          static_cast<int>(piece.size()));
      const int64_t count = records - first < recordsPerRead ? records - first : recordsPerRead;
      for (int64_t i = 0; i < count; ++i) {
        const auto& bytes = *reinterpret_cast<const console::Byte(*)[driftlog::recordLength]>(
            piece.data() + i * driftlog::recordLength);
        viewer.record = driftlog::decodeRecord(bytes);
        driftlog::entryText(scratch, viewer.record, LineWriter::sink, &writer);
      }
    }
  } catch (const ConsoleError& e) {
    const console::TextView message = console::errorMessage(e.code);
    std::fprintf(stderr, "driftlog: DRIFTFIX.LOG: %.*s\n", static_cast<int>(message.size()),
                 message.data());
    return 1;
  }
  console::closeAllFiles(con);
  // A closed pipe is the reader's choice (| head), not a failure of ours.
  if (!writer.flush() && writer.error() != EPIPE) {
    std::fprintf(stderr, "driftlog: cannot write the text: %s\n", std::strerror(writer.error()));
    return 1;
  }
  return 0;
}

}  // namespace hosted
