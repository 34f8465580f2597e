#include "platform/hosted/batch/log_records.h"

#include <cstdio>

#include "console/files.h"
#include "console/runtime.h"
#include "driftlog/driftlog.h"
#include "platform/hosted/batch/drift.h"

namespace hosted {

namespace {

// Records are read this many at a time: one read of the file for thousands of entries.
constexpr int recordsPerRead = 4096;

// A run-time error of the console, carried out of it to the record loop.
struct ConsoleError {
  console::ErrorCode code;
};

[[noreturn]] void throwError(console::Console& con) {
  throw ConsoleError{con.currentError};
}

std::optional<int64_t> windowSince, windowUntil;

void reportLogError(const char* what, int length) {
  std::fprintf(stderr, "driftlog: DRIFTFIX.LOG: %.*s\n", length, what);
}

}  // namespace

void setRecordWindow(std::optional<int64_t> since, std::optional<int64_t> until) {
  windowSince = since;
  windowUntil = until;
}

bool LogRecords::inWindow(driftlog::RecordBytes bytes) {
  const std::optional<int64_t> time = timeOf(driftlog::decodeRecord(bytes));
  return time && (!windowSince || *time >= *windowSince) && (!windowUntil || *time < *windowUntil);
}

LogRecords::LogRecords()
    : con_(quiet_.platform()),
      piece_(static_cast<size_t>(driftlog::recordLength) * recordsPerRead),
      windowed_(windowSince.has_value() || windowUntil.has_value()) {
  console::setErrorTrap(con_, throwError);
}

LogRecords::~LogRecords() {
  try {
    console::closeAllFiles(con_);
  } catch (const ConsoleError&) {
  }
}

bool LogRecords::open() {
  try {
    console::openForReading(con_, driftlog::logFileName, 1);
    console::closeAllFiles(con_);
    console::openRecordFile(con_, driftlog::logFileName, 1, driftlog::recordLength * recordsPerRead,
                            console::RecordOpen::MustExist);
    count_ = console::fileLength(con_, 1) / driftlog::recordLength;
  } catch (const ConsoleError&) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(driftlog::missingLogMessage.size()),
                 driftlog::missingLogMessage.data());
    return false;
  }
  return true;
}

bool LogRecords::forEachPiece(
    const std::function<bool(int64_t, std::span<const console::Byte>)>& each) {
  try {
    for (int64_t first = 0; first < count_; first += recordsPerRead) {
      const int64_t records = count_ - first < recordsPerRead ? count_ - first : recordsPerRead;
      console::readRecord(con_, 1, first / recordsPerRead + 1, piece_.data(),
                          static_cast<int>(piece_.size()));
      // The console reads zeros past the end; a log cut short under us must not turn into
      // records of zeros.
      if (console::fileLength(con_, 1) < (first + records) * driftlog::recordLength) {
        constexpr std::string_view shorter = "shorter than when it was opened";
        reportLogError(shorter.data(), static_cast<int>(shorter.size()));
        return false;
      }
      const std::span<const console::Byte> piece(
          piece_.data(), static_cast<size_t>(records) * driftlog::recordLength);
      if (!each(first + 1, piece)) break;
    }
  } catch (const ConsoleError& e) {
    const console::TextView message = console::errorMessage(e.code);
    reportLogError(message.data(), static_cast<int>(message.size()));
    return false;
  }
  return true;
}

}  // namespace hosted
