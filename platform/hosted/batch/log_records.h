// The log for the one-shot modes: the LOG of the command line, stdin, or DRIFTFIX.LOG found as
// the viewer finds it, and its records read first to last in large pieces. A record counts only
// when all its 27 bytes were read. --text formats the entries on a console that nobody sees.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "console/console.h"
#include "driftlog/log_record.h"
#include "platform/hosted/batch/quiet_console.h"
#include "platform/hosted/process/log_file.h"

namespace hosted {

// --since and --until: the batch modes read only the records whose real time stamps lie in
// [since, until) (hundredths as timeOf counts them); a record with a bad time stamp is then
// left out too. Set once, before the log is read.
void setRecordWindow(std::optional<int64_t> since, std::optional<int64_t> until);

// The console that --text formats the records' entries on; nothing it draws is shown. A run-time
// error of it, raised while a record is formatted, ends LogRecords::forEach with a message.
class EntryConsole {
 public:
  EntryConsole();
  EntryConsole(const EntryConsole&) = delete;
  EntryConsole& operator=(const EntryConsole&) = delete;
  console::Console& console() { return con_; }

 private:
  QuietPlatform quiet_;
  console::Console con_;
};

class LogRecords {
 public:
  LogRecords();
  ~LogRecords();
  LogRecords(const LogRecords&) = delete;
  LogRecords& operator=(const LogRecords&) = delete;

  // Opens the log of this run (logOperand()). False, with "driftlog: NAME: reason" on stderr,
  // when it cannot be opened, or when it is the file that stdout writes to (the output would
  // feed the input, as `cat` refuses it).
  bool open();

  // The whole records of a log file when it was opened; a stream's (stdin as a pipe) once
  // forEach has read it to its end.
  int64_t count() const { return count_; }
  // The bytes behind the last whole record (0 to 26): a file's at its open, not a second look
  // at a file that grows; a stream's at its end.
  int64_t trailingBytes() const { return trailing_; }

  // Called by forEach for each record that --since or --until leaves out, when set.
  std::function<void(driftlog::RecordBytes)> onSkipped;

  // The log's name as messages give it: LOG as given, "-", or DRIFTFIX.LOG.
  const std::string& name() const { return log_.shownName; }

  // Calls `each(number, bytes)` for records 1, 2, ... in order, for as long as it returns true.
  // False, with a message on stderr, when the log cannot be read or has become shorter than
  // it was when opened (a record is never made up of bytes that were not read), or when an
  // EntryConsole raised a run-time error in `each`.
  template <class Each>
  bool forEach(Each&& each) {
    return forEachPiece([&](int64_t first, std::span<const console::Byte> piece) {
      const size_t records = piece.size() / driftlog::recordLength;
      for (size_t i = 0; i < records; ++i) {
        const driftlog::RecordBytes bytes(piece.data() + i * driftlog::recordLength,
                                          driftlog::recordLength);
        if (windowed_ && !inWindow(bytes)) {
          if (onSkipped) onSkipped(bytes);
          continue;
        }
        if (!each(first + static_cast<int64_t>(i), bytes)) return false;
      }
      return true;
    });
  }

 private:
  using PieceFunction = std::function<bool(int64_t, std::span<const console::Byte>)>;
  // Gives `each` the records in pieces: the number of a piece's first record and its bytes.
  bool forEachPiece(const PieceFunction& each);
  bool filePieces(const PieceFunction& each);
  bool streamPieces(const PieceFunction& each);
  void reportError(const std::string& what) const;
  static bool inWindow(driftlog::RecordBytes bytes);

  OpenedLog log_;
  bool stream_ = false;  // read as it comes (a pipe, a terminal), not by position
  int64_t start_ = 0;    // where the records begin in the file
  int64_t count_ = 0;
  int64_t trailing_ = 0;
  std::vector<console::Byte> piece_;
  bool windowed_ = false;
};

}  // namespace hosted
