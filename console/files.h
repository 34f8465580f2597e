// The file table: sequential input files and files of fixed-length records.
#pragma once

#include "console/console.h"

namespace console {

// Opens an existing file for sequential input as `fileNumber` (1..15).
void openForReading(Console& con, TextView name, int fileNumber);

enum class RecordOpen : uint8_t {
  CreateIfMissing,  // as DOS does: a missing file is created empty
  MustExist,        // a missing file is "File not found"; nothing is created
};
// Asks for read-write access, then write-only, then read-only while access is refused.
void openRecordFile(Console& con, TextView name, int fileNumber, int recordLength,
                    RecordOpen how = RecordOpen::CreateIfMissing);
// The file's length in bytes; the position is unchanged.
int64_t fileLength(Console& con, int fileNumber);
// Reads `length` bytes of record `recordNumber` (from 1); bytes past the end read as zeros.
void readRecord(Console& con, int fileNumber, int64_t recordNumber, Byte* buffer, int length);
// Reads `count` whole records from record `first` on into `buffer` in one read of the file, as
// readRecord would read each of them: bytes past the end read as zeros. False, raising nothing,
// when the read itself fails: the caller then reads the records one by one, so that a failure
// is reported at the record it concerns.
bool readRecordBlock(Console& con, int fileNumber, int64_t first, int count, Byte* buffer);
// Closes every open file; the numbers are free again.
void closeAllFiles(Console& con);

}  // namespace console
