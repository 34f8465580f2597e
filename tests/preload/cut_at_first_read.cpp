// A stand-in for a writer that cuts the log to nothing and writes it again while a reader is
// between its length check and its read, at the worst moment, every time: loaded with
// LD_PRELOAD, it does so around the first read by position (pread) of the file that CUT_LOG
// names. The read itself sees the empty file; the file is whole again when it returns.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

using PreadFunction = ssize_t (*)(int, void*, size_t, off_t);

bool done = false;

bool isTheLog(int fd, const char* path) {
  struct stat opened, named;
  return fstat(fd, &opened) == 0 && stat(path, &named) == 0 && opened.st_dev == named.st_dev &&
         opened.st_ino == named.st_ino;
}

std::string contentsOf(const char* path) {
  std::string bytes;
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return bytes;
  char buffer[65536];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
    bytes.append(buffer, static_cast<size_t>(n));
  ::close(fd);
  return bytes;
}

void writeBack(const char* path, const std::string& bytes) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return;
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n =
        ::pwrite(fd, bytes.data() + written, bytes.size() - written, static_cast<off_t>(written));
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  ::close(fd);
}

ssize_t cutAndRead(const char* name, int fd, void* buffer, size_t count, off_t offset) {
  static PreadFunction real = nullptr;
  if (real == nullptr) real = reinterpret_cast<PreadFunction>(dlsym(RTLD_NEXT, name));
  const char* path = std::getenv("CUT_LOG");
  if (done || path == nullptr || !isTheLog(fd, path)) return real(fd, buffer, count, offset);
  done = true;
  const std::string bytes = contentsOf(path);
  if (::truncate(path, 0) != 0) return real(fd, buffer, count, offset);
  const ssize_t got = real(fd, buffer, count, offset);
  writeBack(path, bytes);
  return got;
}

}  // namespace

extern "C" ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
  return cutAndRead("pread", fd, buffer, count, offset);
}

extern "C" ssize_t pread64(int fd, void* buffer, size_t count, off_t offset) {
  return cutAndRead("pread64", fd, buffer, count, offset);
}
