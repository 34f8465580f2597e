// The log for the one-shot modes: found and opened as the viewer finds and opens it, and its
// records read first to last in large pieces, on a console that nobody sees.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "console/console.h"
#include "driftlog/log_record.h"
#include "platform/hosted/batch/quiet_console.h"

namespace hosted {

// --since and --until: the batch modes read only the records whose real time stamps lie in
// [since, until) (hundredths as timeOf counts them); a record with a bad time stamp is then
// left out too. Set once, before the log is read.
void setRecordWindow(std::optional<int64_t> since, std::optional<int64_t> until);

class LogRecords {
 public:
  LogRecords();
  ~LogRecords();
  LogRecords(const LogRecords&) = delete;
  LogRecords& operator=(const LogRecords&) = delete;

  // Opens DRIFTFIX.LOG as the viewer does: the existence test, then the record open that never
  // creates it. False, with the viewer's missing-log message on stderr, when it is not there.
  bool open();

  // The records the log held when it was opened.
  int64_t count() const { return count_; }

  // Called by forEach for each record that --since or --until leaves out, when set.
  std::function<void(driftlog::RecordBytes)> onSkipped;

  // The console that the records' entries can be formatted on; nothing it draws is shown.
  console::Console& console() { return con_; }

  // Calls `each(number, bytes)` for records 1, 2, ... count() in order, for as long as it
  // returns true. False, with a message on stderr, when the log cannot be read or has become
  // shorter than it was when opened (a record is never made up of the zeros past its end).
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
  // Gives `each` the records in pieces: the number of a piece's first record and its bytes.
  bool forEachPiece(const std::function<bool(int64_t, std::span<const console::Byte>)>& each);

  static bool inWindow(driftlog::RecordBytes bytes);

  QuietPlatform quiet_;
  console::Console con_;
  int64_t count_ = 0;
  std::vector<console::Byte> piece_;
  bool windowed_ = false;
};

}  // namespace hosted
