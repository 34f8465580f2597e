/*
 * Turns the raw bytes of log records into LogRecord fields and fetches those bytes either singly
 * or as a block for one page. readPageRecord serves a record from the block when it can, refills
 * the block on a miss, and falls back to readLogRecord when the block read fails. The block's
 * count and failed flag carry over between calls until refresh() resets them.
 */
#include "driftlog/log_record.h"

#include <bit>

#include "console/files.h"

namespace driftlog {

namespace {

// Little-endian words; on a little-endian machine each is one load.
int16_t word16(const console::Byte* p) {
  if constexpr (std::endian::native == std::endian::little) {
    // Copied rather than read through a cast pointer, since fields such as the one at offset 9 are
    // not aligned.
    int16_t v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
  }
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

int32_t word32(const console::Byte* p) {
  if constexpr (std::endian::native == std::endian::little) {
    int32_t v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
  }
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) |
                              (static_cast<uint32_t>(p[3]) << 24));
}

}  // namespace

void decodeRecord(RecordBytes record, LogRecord& r) {
  const console::Byte* bytes = record.data();
  r.year = word16(bytes + 0);
  const int16_t monthDay = word16(bytes + 2);
  const int16_t hourMinute = word16(bytes + 4);
  const int16_t secondHundredths = word16(bytes + 6);
  // The bytes 31, 12 form the word 3103, which gives month 12 and day 31. The word is signed, so
  // FF FF is -1 and gives 0 and -1.
  r.month = highPart(monthDay);
  r.day = lowPart(monthDay);
  r.hour = highPart(hourMinute);
  r.minute = lowPart(hourMinute);
  r.second = highPart(secondHundredths);
  r.hundredths = lowPart(secondHundredths);
  r.kind = bytes[8];
  r.longValue = word32(bytes + 9);
  r.valueA = word16(bytes + 13);
  r.valueB = word16(bytes + 15);
  r.valueC = word16(bytes + 17);
  __builtin_memcpy(r.programName.data(), bytes + 19, r.programName.size());
}

LogRecord decodeRecord(RecordBytes record) {
  LogRecord r;
  decodeRecord(record, r);
  return r;
}

void readLogRecord(console::Console& con, int64_t n, LogRecord& record) {
  console::Byte bytes[recordLength] = {};
  console::readRecord(con, 1, n, bytes, recordLength);
  record = decodeRecord(bytes);
}

void readPageRecord(console::Console& con, RecordBlock& block, int64_t n, int direction,
                    int64_t recordCount, LogRecord& record) {
  const int64_t at = n - block.first;
  // The unsigned comparison also catches n below block.first, whose negative offset becomes a huge
  // number; a count of 0 misses for every n.
  if (static_cast<uint64_t>(at) >= static_cast<uint64_t>(block.count)) {
    block.count = 0;
    if (!block.failed) {
      // Upward, n is the block's last record: n = 100 loads 77 to 100. Near the start, n = 10
      // loads from 1 on, up to 24 if the log has that many.
      int64_t first = direction == -1 ? n - (RecordBlock::records - 1) : n;
      if (first < 1) first = 1;
      int64_t last = first + (RecordBlock::records - 1);
      if (last > recordCount) last = recordCount;
      // Happens when n lies outside 1..recordCount; the block then holds that single record.
      if (n < first || n > last) {
        first = n;
        last = n;
      }
      const auto count = static_cast<int>(last - first + 1);
      if (console::readRecordBlock(con, 1, first, count, block.bytes)) {
        block.first = first;
        block.count = count;
      } else {
        // Stays set until refresh(), so the page's later records do not retry the block read.
        block.failed = true;
      }
    }
    if (block.count == 0) {
      readLogRecord(con, n, record);
      return;
    }
  }
  const int i = static_cast<int>(n - block.first);
  decodeRecord(RecordBytes(block.bytes + i * recordLength, recordLength), record);
}

}  // namespace driftlog
