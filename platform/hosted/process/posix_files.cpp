#include "platform/hosted/process/posix_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <string>

namespace hosted {

using console::FileAccess;
using console::FileStatus;

static_assert(sizeof(off_t) >= 8, "files over 2 GiB need a 64-bit off_t");

namespace {

char lowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameIgnoringCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size(); ++i) {
    if (b[i] == '\0' || lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  }
  return b[i] == '\0';
}

// The directory part of a name ("." when there is none) and its last component.
void splitName(const std::string& name, std::string& directory, std::string& last) {
  const size_t slash = name.rfind('/');
  if (slash == std::string::npos) {
    directory = std::string(1, '.');
    last = name;
  } else {
    directory = name.substr(0, slash == 0 ? 1 : slash);
    last = name.substr(slash + 1);
  }
}

// Why an open failed, in DOS terms. ENOENT is told apart by whether the directory exists.
FileStatus statusOf(int error, const std::string& name) {
  switch (error) {
    case ENOENT: {
      std::string directory, last;
      splitName(name, directory, last);
      struct stat info;
      if (stat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return FileStatus::PathNotFound;
      }
      return FileStatus::NotFound;
    }
    case ENOTDIR:
      return FileStatus::PathNotFound;
    case EACCES:
    case EPERM:
      return FileStatus::PermissionDenied;
    case EISDIR:
    case EROFS:
    case ETXTBSY:
    case ENXIO:
    case ENODEV:
    case EAGAIN:
    case EBUSY:
      return FileStatus::AccessError;
    case EMFILE:
    case ENFILE:
      return FileStatus::TooManyFiles;
    default:
      return FileStatus::NotFound;
  }
}

// Every descriptor is opened for reading only, whatever access the console asks for: the
// console has no operation that writes, and the programs only read. So a log can never be
// written through a descriptor of ours, not even one that took the number of a closed stdout.
// O_NONBLOCK: whatever the name turns out to be, the open itself never waits.
constexpr int openFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

char upperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool isRegularFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

PosixFileSystem::~PosixFileSystem() {
  for (int fd : handles_)
    ::close(fd);
  if (boundFd_ >= 0) ::close(boundFd_);
}

void PosixFileSystem::bind(const std::string& name, int fd) {
  if (boundFd_ >= 0) ::close(boundFd_);
  boundName_ = name;
  boundFd_ = fd;
}

std::string PosixFileSystem::resolveName(const std::string& name) {
  std::string directory, last;
  splitName(name, directory, last);
  if (last.empty()) return name;
  const std::string folder = name.substr(0, name.size() - last.size());
  // The exact name and its upper-case form need no listing of the directory (which may be
  // searchable but not readable).
  std::string upper = last;
  for (char& c : upper)
    c = upperAscii(c);
  for (const std::string& candidate : {last, upper}) {
    if (isRegularFile(folder + candidate)) return folder + candidate;
  }
  // Then every name of the directory that matches, regular files first, each kind in byte order;
  // a directory or other non-file of the name never hides a regular file.
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return name;
  std::set<std::string> matches;
  while (const dirent* entry = readdir(dir)) {
    if (sameIgnoringCase(last, entry->d_name)) matches.insert(entry->d_name);
  }
  closedir(dir);
  for (const std::string& match : matches) {
    if (isRegularFile(folder + match)) return folder + match;
  }
  // No regular file: the name itself when it is there, so that its open tells what it is.
  struct stat info;
  if (lstat(name.c_str(), &info) == 0 || matches.empty()) return name;
  return folder + *matches.begin();
}

FileStatus PosixFileSystem::open(console::TextView name, FileAccess, bool createIfMissing,
                                 int& handle) {
  const std::string given(name);
  // A name with a NUL byte cannot name a file; it must not be cut short at the NUL.
  if (given.empty() || given.find('\0') != std::string::npos) return FileStatus::NotFound;
  if (boundFd_ >= 0 && sameIgnoringCase(given, boundName_.c_str())) {
    // Each open of the bound name is a descriptor of its own, on the same file.
    const int fd = fcntl(boundFd_, F_DUPFD_CLOEXEC, 3);
    if (fd < 0) return statusOf(errno, given);
    handles_.insert(fd);
    handle = fd;
    return FileStatus::Ok;
  }
  const std::string path = resolveName(given);

  // Anything but a regular file is refused before it is opened, so a device is never touched.
  struct stat info;
  if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return FileStatus::AccessError;

  int fd = -1;
  // A few rounds settle a race with another process creating or removing the file.
  for (int attempt = 0; attempt < 4 && fd < 0; ++attempt) {
    fd = ::open(path.c_str(), openFlags);
    if (fd >= 0) break;
    if (errno == EINTR) continue;
    if (errno != ENOENT || !createIfMissing) return statusOf(errno, path);
    // Create only what is not there; an existing file is never truncated.
    fd = ::open(path.c_str(), openFlags | O_CREAT | O_EXCL, 0666);
    if (fd >= 0) break;
    if (errno != EEXIST && errno != EINTR) return statusOf(errno, path);
  }
  if (fd < 0) return FileStatus::NotFound;

  struct stat opened;
  if (fstat(fd, &opened) != 0) {
    ::close(fd);
    return FileStatus::IoError;
  }
  if (!S_ISREG(opened.st_mode)) {
    ::close(fd);
    return FileStatus::AccessError;
  }
  handles_.insert(fd);
  handle = fd;
  return FileStatus::Ok;
}

FileStatus PosixFileSystem::length(int handle, int64_t& bytes) {
  if (handles_.count(handle) == 0) return FileStatus::IoError;
  struct stat info;
  if (fstat(handle, &info) != 0) return FileStatus::IoError;
  bytes = static_cast<int64_t>(info.st_size);
  return FileStatus::Ok;
}

FileStatus PosixFileSystem::read(int handle, int64_t offset, console::Byte* buffer, int count,
                                 int& got) {
  got = 0;
  if (handles_.count(handle) == 0 || offset < 0) return FileStatus::IoError;
  while (got < count) {
    const ssize_t n = pread(handle, buffer + got, static_cast<size_t>(count - got),
                            static_cast<off_t>(offset + got));
    if (n < 0) {
      if (errno == EINTR) continue;
      return FileStatus::IoError;
    }
    if (n == 0) break;  // end of file
    got += static_cast<int>(n);
  }
  return FileStatus::Ok;
}

void PosixFileSystem::close(int handle) {
  if (handles_.erase(handle) != 0) ::close(handle);
}

}  // namespace hosted
