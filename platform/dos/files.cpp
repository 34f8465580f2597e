#include "platform/dos/files.h"

#include "platform/dos/dos.h"

namespace dos {

using console::FileAccess;
using console::FileStatus;

namespace {

// DOS error codes.
constexpr uint16_t fileNotFound = 0x02;
constexpr uint16_t pathNotFound = 0x03;
constexpr uint16_t tooManyOpenFiles = 0x04;
constexpr uint16_t accessDenied = 0x05;
constexpr uint16_t invalidAccessCode = 0x0C;
constexpr uint16_t writeProtected = 0x13;
constexpr uint16_t sharingViolation = 0x20;
constexpr uint16_t lockViolation = 0x21;

// A path of at most 127 characters and its terminating zero, as DOS takes names.
constexpr size_t longestPath = 127;

uint16_t accessCode(FileAccess access) {
  return access == FileAccess::Read ? 0 : access == FileAccess::Write ? 1 : 2;
}

// The position DOS gives back from a seek, in DX:AX.
uint32_t position(const Registers& r) {
  return (static_cast<uint32_t>(r.dx) << 16) | r.ax;
}

// Moves the file pointer to `offset` from the start. A seek lands where DOS says it did, which
// is not always where it was asked to: DOSBox, for one, cannot seek a mounted folder's file past
// 2 GiB and puts the pointer at the file's end without an error. Only a seek that landed on
// `offset` has moved the pointer there.
bool seek(uint16_t handle, uint32_t offset) {
  const Registers r =
      dosCall(0x4200, handle, static_cast<uint16_t>(offset >> 16), static_cast<uint16_t>(offset));
  return !r.carry && position(r) == offset;
}

// The file's length: where a seek to the end lands.
bool endOfFile(uint16_t handle, uint32_t& bytes) {
  const Registers r = dosCall(0x4202, handle);
  if (r.carry) return false;
  bytes = position(r);
  return true;
}

}  // namespace

FileStatus openStatus(uint16_t dosError) {
  switch (dosError) {
    case pathNotFound:
      return FileStatus::PathNotFound;
    case tooManyOpenFiles:
      return FileStatus::TooManyFiles;
    case accessDenied:  // a read-only file asked for writing, a directory, a volume label
    case invalidAccessCode:
      return FileStatus::AccessError;
    case writeProtected:
    case sharingViolation:
    case lockViolation:
      return FileStatus::PermissionDenied;
    default:
      return FileStatus::NotFound;
  }
}

FileStatus DosFiles::open(console::TextView name, FileAccess access, bool createIfMissing,
                          int& handle) {
  char path[longestPath + 1];
  if (name.empty() || name.size() > longestPath) return FileStatus::NotFound;
  for (size_t i = 0; i < name.size(); ++i) {
    // A name with a zero byte cannot name a file; it must not be cut short there.
    if (name[i] == '\0') return FileStatus::NotFound;
    path[i] = name[i];
  }
  path[name.size()] = '\0';

  Registers r = dosCall(static_cast<uint16_t>(0x3D00 | accessCode(access)), 0, 0, offsetOf(path));
  if (r.carry && r.ax == fileNotFound && createIfMissing) {
    // Create only what is not there (AH=5Bh fails on an existing file, never truncates it).
    r = dosCall(0x5B00, 0, 0, offsetOf(path));
  }
  if (r.carry) return openStatus(r.ax);
  handle = r.ax;
  return FileStatus::Ok;
}

FileStatus DosFiles::length(int handle, int64_t& bytes) {
  // The next read seeks again anyway.
  uint32_t end = 0;
  if (!endOfFile(static_cast<uint16_t>(handle), end)) return FileStatus::IoError;
  bytes = end;
  return FileStatus::Ok;
}

FileStatus DosFiles::read(int handle, int64_t offset, console::Byte* buffer, int count, int& got) {
  got = 0;
  if (offset < 0) return FileStatus::IoError;
  // DOS files end below 4 GB: nothing lies beyond.
  if (offset > INT64_C(0xFFFFFFFF)) return FileStatus::Ok;
  if (!seek(static_cast<uint16_t>(handle), static_cast<uint32_t>(offset))) {
    return FileStatus::IoError;
  }
  const Registers r = dosCall(0x3F00, static_cast<uint16_t>(handle), static_cast<uint16_t>(count),
                              offsetOf(buffer));
  if (r.carry || r.ax > count) return FileStatus::IoError;
  got = r.ax;
  if (got == count) return FileStatus::Ok;
  // DOS reads a file short only at its end. A short read anywhere else read less than is
  // there: the bytes it did not read are not zeros, and the read failed.
  uint32_t end = 0;
  if (!endOfFile(static_cast<uint16_t>(handle), end)) return FileStatus::IoError;
  if (end != static_cast<uint32_t>(offset) + static_cast<uint32_t>(got)) {
    got = 0;
    return FileStatus::IoError;
  }
  return FileStatus::Ok;
}

void DosFiles::close(int handle) {
  dosCall(0x3E00, static_cast<uint16_t>(handle));
}

}  // namespace dos
