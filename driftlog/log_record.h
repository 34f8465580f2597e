// The 27-byte record of DRIFTFIX.LOG and its kinds, decoded without any validation.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "console/console.h"

namespace driftlog {

inline constexpr int recordLength = 27;

// Byte 8 of a record; any other value is an unlisted kind that shows its time stamp only.
enum class RecordKind : uint8_t {
  Startup = 0,
  TimeSet = 1,
  DateSet = 2,
  CmosNormalize = 3,
  Killed = 4,
  Disabled = 5,
  Enabled = 6,
};

// valueB of a Startup record; any other value makes the record invisible.
enum class StartupVariant : int16_t {
  InitCorrections = 0,
  StartCool = 1,
  StartWarm = 2,
};

// valueC of a TimeSet record when it is one of these; any other value is a percentage.
enum class TimeSetCode : int16_t {
  LearningDisabled = -1,
  FirstTimeSet = -2,
  TdInEffect = -3,
  AdjustmentTooLarge = -4,
  WindowsEnhanced = -5,
  FirstSetAfterWindows = -6,
};

// A record as the viewer reads it. The time-stamp parts come from splitting the signed words
// of bytes 2-3, 4-5 and 6-7, so a high byte of 128 or more gives negative or odd parts.
struct LogRecord {
  int16_t year = 0;
  int16_t month = 0;
  int16_t day = 0;
  int16_t hour = 0;
  int16_t minute = 0;
  int16_t second = 0;
  int16_t hundredths = 0;
  console::Byte kind = 0;
  int32_t longValue = 0;
  int16_t valueA = 0;
  int16_t valueB = 0;
  int16_t valueC = 0;
  std::array<console::Byte, 8> programName{};
};

// The bytes of one record as they lie in the file.
using RecordBytes = std::span<const console::Byte, recordLength>;

// Little-endian, signed unpacking of the 27 bytes.
LogRecord decodeRecord(RecordBytes bytes);
void decodeRecord(RecordBytes bytes, LogRecord& record);

// The high part of a time-stamp word (the quotient by 256 truncated toward zero) and the low
// part (the remainder).
constexpr int16_t highPart(int16_t word) {
  return static_cast<int16_t>(word / 256);
}
constexpr int16_t lowPart(int16_t word) {
  return static_cast<int16_t>(word - 256 * (word / 256));
}

// Reads record n of the open log (file number 1) into `record`.
void readLogRecord(console::Console& con, int64_t n, LogRecord& record);

// The records that one page draws, read from the log at once and kept for that page only:
// every key reads them afresh, so a log changed between two keys shows at the next key.
struct RecordBlock {
  static constexpr int records = 24;  // a page of one-row entries and a few invisible ones
  int64_t first = 0;
  int count = 0;
  bool failed = false;  // a block read failed on this page: its records are read one by one
  console::Byte bytes[records * recordLength];

  // Forgets the records, for the next page.
  void refresh() {
    count = 0;
    failed = false;
  }
};

// Reads record n (1..recordCount) into `record` as readLogRecord does, from `block`: when n is
// not in it, the block is read anew from n on in `direction` (-1 upward, +1 downward), in one
// read. Where that read fails the record is read on its own, which reports the failure.
void readPageRecord(console::Console& con, RecordBlock& block, int64_t n, int direction,
                    int64_t recordCount, LogRecord& record);

}  // namespace driftlog
