/*
 * Opens, measures, reads and closes files through a table in the console, indexed by file number.
 * An open fills a closed entry with mode, handle and record length once the platform has opened
 * the file, and later calls find the handle through that entry. Record reads turn a record number
 * into a byte offset and pass it with the read, so no file position is kept here. Failures go to
 * raiseError, except that a block read returns false when its file read fails.
 */
#include "console/files.h"

#include <limits>

#include "console/runtime.h"

namespace console {

namespace {

// The DOS error that fits a failed open.
ErrorCode openError(FileStatus status) {
  switch (status) {
    case FileStatus::PathNotFound:
      return ErrorCode::PathNotFound;
    case FileStatus::PermissionDenied:
      return ErrorCode::PermissionDenied;
    case FileStatus::AccessError:
      return ErrorCode::PathFileAccessError;
    case FileStatus::TooManyFiles:
      return ErrorCode::TooManyFiles;
    default:
      return ErrorCode::FileNotFound;
  }
}

// A free file number and a usable name, checked before anything is opened.
FileEntry& freeEntry(Console& con, TextView name, int fileNumber) {
  // The number is used as the index unchanged, so its range is checked first; entry 0 is never
  // given out.
  if (fileNumber < 1 || fileNumber > maxFileNumber) {
    raiseError(con, ErrorCode::BadFileNameOrNumber);
  }
  FileEntry& entry = con.files[static_cast<size_t>(fileNumber)];
  if (entry.mode != FileMode::Closed) raiseError(con, ErrorCode::FileAlreadyOpen);
  if (name.empty()) raiseError(con, ErrorCode::BadFileNameOrNumber);
  return entry;
}

FileEntry& openEntry(Console& con, int fileNumber) {
  if (fileNumber < 1 || fileNumber > maxFileNumber) {
    raiseError(con, ErrorCode::BadFileNameOrNumber);
  }
  FileEntry& entry = con.files[static_cast<size_t>(fileNumber)];
  if (entry.mode == FileMode::Closed) raiseError(con, ErrorCode::BadFileNameOrNumber);
  return entry;
}

bool accessRefused(FileStatus status) {
  return status == FileStatus::PermissionDenied || status == FileStatus::AccessError;
}

}  // namespace

void openForReading(Console& con, TextView name, int fileNumber) {
  FileEntry& entry = freeEntry(con, name, fileNumber);
  int handle = -1;
  const FileStatus status = con.platform.files.open(name, FileAccess::Read, false, handle);
  if (status != FileStatus::Ok) raiseError(con, openError(status));
  // The entry is written only after the open has succeeded, so a failed one leaves the number free
  // for another try.
  entry = FileEntry{FileMode::Input, handle, 128};
}

void openRecordFile(Console& con, TextView name, int fileNumber, int recordLength, RecordOpen how) {
  if (recordLength < 1) raiseError(con, ErrorCode::IllegalFunctionCall);
  FileEntry& entry = freeEntry(con, name, fileNumber);
  const bool create = how == RecordOpen::CreateIfMissing;
  int handle = -1;
  FileStatus status = FileStatus::NotFound;
  constexpr FileAccess tries[] = {FileAccess::ReadWrite, FileAccess::Write, FileAccess::Read};
  for (FileAccess access : tries) {
    status = con.platform.files.open(name, access, create, handle);
    // Success, or a failure other than refused access, ends the tries. When all three are refused,
    // the read-only one's status is reported.
    if (!accessRefused(status)) break;
  }
  if (status != FileStatus::Ok) raiseError(con, openError(status));
  entry = FileEntry{FileMode::Records, handle, recordLength};
}

int64_t fileLength(Console& con, int fileNumber) {
  FileEntry& entry = openEntry(con, fileNumber);
  int64_t bytes = 0;
  if (con.platform.files.length(entry.handle, bytes) != FileStatus::Ok) {
    raiseError(con, ErrorCode::DeviceIoError);
  }
  return bytes;
}

namespace {

// The open record file that a record of `recordNumber` is read from.
FileEntry& recordFile(Console& con, int fileNumber, int64_t recordNumber) {
  FileEntry& entry = openEntry(con, fileNumber);
  // Only record files have records.
  if (entry.mode != FileMode::Records) raiseError(con, ErrorCode::BadFileNameOrNumber);
  if (recordNumber <= 0) raiseError(con, ErrorCode::BadRecordNumber);
  return entry;
}

// Where record `recordNumber` of `entry` starts.
int64_t recordOffset(Console& con, const FileEntry& entry, int64_t recordNumber) {
  // Dividing the limit keeps the test itself from overflowing; the open made sure the record
  // length is at least 1. With a length of 128, record 3 starts at 2 * 128 = 256.
  if (recordNumber - 1 > std::numeric_limits<int64_t>::max() / entry.recordLength) {
    raiseError(con, ErrorCode::BadRecordNumber);
  }
  return (recordNumber - 1) * entry.recordLength;
}

// Reads `length` bytes at `offset`, zeros for what lies past the end; false when the read fails.
bool readZeroFilled(Console& con, const FileEntry& entry, int64_t offset, Byte* buffer,
                    int length) {
  int got = 0;
  if (length > 0 &&
      con.platform.files.read(entry.handle, offset, buffer, length, got) != FileStatus::Ok) {
    return false;
  }
  // `got` marks where the zeros start: 100 of 128 bytes read leaves 28 to clear. A negative count
  // is taken as nothing read.
  if (got < 0) got = 0;
  for (int i = got; i < length; ++i)
    buffer[i] = 0;
  return true;
}

}  // namespace

bool readRecordBlock(Console& con, int fileNumber, int64_t first, int count, Byte* buffer) {
  const FileEntry& entry = recordFile(con, fileNumber, first);
  const int64_t offset = recordOffset(con, entry, first);
  // The product below must fit an int, and `buffer` must hold that many bytes. A count of 0 passes
  // and reads nothing.
  if (count < 0 || count > std::numeric_limits<int>::max() / entry.recordLength) {
    raiseError(con, ErrorCode::BadRecordLength);
  }
  return readZeroFilled(con, entry, offset, buffer, count * entry.recordLength);
}

void readRecord(Console& con, int fileNumber, int64_t recordNumber, Byte* buffer, int length) {
  const FileEntry& entry = recordFile(con, fileNumber, recordNumber);
  // A shorter length reads just the record's beginning; a longer one would run into the next
  // record.
  if (length < 0 || length > entry.recordLength) raiseError(con, ErrorCode::BadRecordLength);
  const int64_t offset = recordOffset(con, entry, recordNumber);
  if (!readZeroFilled(con, entry, offset, buffer, length)) {
    raiseError(con, ErrorCode::DeviceIoError);
  }
}

void closeAllFiles(Console& con) {
  for (FileEntry& entry : con.files) {
    // Only open entries have a handle to give back, so a second call closes nothing twice.
    if (entry.mode != FileMode::Closed) con.platform.files.close(entry.handle);
    entry = FileEntry{};
  }
}

}  // namespace console
