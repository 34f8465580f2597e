// POSIX files: case-insensitive names, regular files only, opens that never block, 64-bit sizes.
#include "platform/hosted/process/posix_files.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "console/files.h"
#include "tests/support/error_probe.h"

namespace {

using console::Byte;
using console::Console;
using console::ErrorCode;
using console::FileAccess;
using console::FileStatus;
using hosted::PosixFileSystem;
using testing_support::TempDir;
using testing_support::TestPlatform;

constexpr FileAccess everyAccess[] = {FileAccess::Read, FileAccess::Write, FileAccess::ReadWrite};

// Opens, reads the whole (small) file and closes it; "" when the open fails.
std::string contentOf(PosixFileSystem& fs, const std::string& name) {
  int handle = -1;
  if (fs.open(name, FileAccess::Read, false, handle) != FileStatus::Ok) return "";
  std::array<Byte, 256> buffer{};
  int got = 0;
  fs.read(handle, 0, buffer.data(), static_cast<int>(buffer.size()), got);
  fs.close(handle);
  return std::string(buffer.begin(), buffer.begin() + got);
}

long openDescriptors() {
  return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                       std::filesystem::directory_iterator{});
}

class PosixFiles : public ::testing::Test {
 protected:
  TempDir dir;
  PosixFileSystem fs;
};

TEST_F(PosixFiles, NamesAreFoundWithoutRegardToCaseAndAnExactMatchWins) {
  dir.write("DRIFTFIX.LOG", "upper");
  EXPECT_EQ(contentOf(fs, "driftfix.log"), "upper");
  EXPECT_EQ(PosixFileSystem::resolveName("driftfix.log"), "DRIFTFIX.LOG");

  dir.write("driftfix.log", "lower");
  dir.write("DriftFix.log", "mixed");
  EXPECT_EQ(contentOf(fs, "driftfix.log"), "lower");
  EXPECT_EQ(contentOf(fs, "DriftFix.log"), "mixed");
  // No exact match: the first in byte order.
  EXPECT_EQ(PosixFileSystem::resolveName("Driftfix.LOG"), "DRIFTFIX.LOG");
  EXPECT_EQ(contentOf(fs, "Driftfix.LOG"), "upper");

  // Only the last component is looked up without regard to case.
  std::filesystem::create_directory("sub");
  dir.write("sub/Data.TXT", "inside");
  EXPECT_EQ(contentOf(fs, "sub/data.txt"), "inside");
  EXPECT_EQ(PosixFileSystem::resolveName("sub/DATA.txt"), "sub/Data.TXT");
  int handle = -1;
  EXPECT_EQ(fs.open("SUB/data.txt", FileAccess::Read, false, handle), FileStatus::PathNotFound);
  EXPECT_EQ(PosixFileSystem::resolveName("nothing.here"), "nothing.here");
}

TEST_F(PosixFiles, CreatingFindsAnExistingFileOfAnotherCaseFirst) {
  dir.write("NEW.LOG", "kept");
  int handle = -1;
  ASSERT_EQ(fs.open("new.log", FileAccess::ReadWrite, true, handle), FileStatus::Ok);
  fs.close(handle);
  EXPECT_FALSE(std::filesystem::exists("new.log") &&
               !std::filesystem::equivalent("new.log", "NEW.LOG"));
  EXPECT_EQ(std::filesystem::file_size("NEW.LOG"), 4u);
}

TEST_F(PosixFiles, CreateIfMissingMakesAnEmptyFileWithTheUmaskApplied) {
  const mode_t previous = umask(022);
  int handle = -1;
  const FileStatus status = fs.open("made.log", FileAccess::ReadWrite, true, handle);
  umask(previous);
  ASSERT_EQ(status, FileStatus::Ok);
  int64_t length = -1;
  EXPECT_EQ(fs.length(handle, length), FileStatus::Ok);
  EXPECT_EQ(length, 0);
  struct stat info;
  ASSERT_EQ(stat("made.log", &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);

  EXPECT_EQ(fs.open("absent.log", FileAccess::ReadWrite, false, handle), FileStatus::NotFound);
  EXPECT_FALSE(std::filesystem::exists("absent.log"));
  EXPECT_EQ(fs.open("nodir/made.log", FileAccess::ReadWrite, true, handle),
            FileStatus::PathNotFound);
  dir.write("plain", "x");
  EXPECT_EQ(fs.open("plain/made.log", FileAccess::Read, false, handle), FileStatus::PathNotFound);
}

TEST_F(PosixFiles, OnlyRegularFilesOpenAndNothingBlocks) {
  // A guard: if an open ever waited, the test process would end here instead of hanging.
  alarm(10);
  std::filesystem::create_directory("LOGDIR");
  ASSERT_EQ(mkfifo("DRIFTFIX.LOG", 0666), 0);
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, "SOCKET");
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  for (const char* name : {"logdir", "LOGDIR", "driftfix.log", "socket", "/dev/null", "."}) {
    for (FileAccess access : everyAccess) {
      for (bool create : {false, true}) {
        int handle = -1;
        EXPECT_EQ(fs.open(name, access, create, handle), FileStatus::AccessError)
            << name << " " << static_cast<int>(access);
      }
    }
  }
  ::close(sock);

  TestPlatform tp;
  EXPECT_EQ(testing_support::errorOf(
                tp, [](Console& c) { console::openForReading(c, "driftfix.log", 1); }),
            ErrorCode::PathFileAccessError);
  EXPECT_EQ(testing_support::errorOf(
                tp, [](Console& c) { console::openRecordFile(c, "driftfix.log", 1, 27); }),
            ErrorCode::PathFileAccessError);
  alarm(0);
}

// Runs `check` in a child without root's power to read everything when the tests run as root,
// so that permission checks mean something; the child's exit status is the answer.
int withoutRoot(const std::string& directory, const std::function<int()>& check) {
  if (geteuid() != 0) return check();
  chmod(directory.c_str(), 0755);
  const pid_t child = fork();
  if (child == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(99);
    _exit(check());
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

TEST_F(PosixFiles, AnUnreadableFileIsPermissionDenied) {
  dir.write("DRIFTFIX.LOG", "secret");
  ASSERT_EQ(chmod("DRIFTFIX.LOG", 0), 0);
  const int status = withoutRoot(dir.path(), [] {
    PosixFileSystem files;
    int handle = -1;
    return static_cast<int>(files.open("driftfix.log", FileAccess::Read, false, handle));
  });
  ASSERT_NE(status, 99) << "could not give up root";
  EXPECT_EQ(status, static_cast<int>(FileStatus::PermissionDenied));
}

TEST_F(PosixFiles, DescriptorsAreNeverWritableWhateverAccessIsAsked) {
  dir.write("DRIFTFIX.LOG", "kept");
  for (FileAccess access : everyAccess) {
    for (bool create : {false, true}) {
      // An existing file, and one that the first open creates.
      for (const std::string name : {"driftfix.log", "made.log"}) {
        int handle = -1;
        ASSERT_EQ(fs.open(name, access, create || name == "made.log", handle), FileStatus::Ok)
            << name;
        EXPECT_EQ(fcntl(handle, F_GETFL) & O_ACCMODE, O_RDONLY)
            << name << " " << static_cast<int>(access);
        fs.close(handle);
      }
    }
  }
  EXPECT_EQ(contentOf(fs, "DRIFTFIX.LOG"), "kept");
  EXPECT_EQ(std::filesystem::file_size("made.log"), 0u);
}

TEST_F(PosixFiles, AWriteOnlyFileIsRefusedForEveryAccess) {
  dir.write("DRIFTFIX.LOG", "secret");
  ASSERT_EQ(chmod("DRIFTFIX.LOG", 0222), 0);
  // The descriptor would be read-only, which a write-only file refuses: the console's
  // fallbacks all end in "Permission denied".
  const int status = withoutRoot(dir.path(), [] {
    PosixFileSystem files;
    int handle = -1;
    for (FileAccess access : everyAccess) {
      if (files.open("DRIFTFIX.LOG", access, false, handle) != FileStatus::PermissionDenied) {
        return 1 + static_cast<int>(access);
      }
    }
    return 0;
  });
  ASSERT_NE(status, 99) << "could not give up root";
  EXPECT_EQ(status, 0);
}

TEST_F(PosixFiles, ARegularFileIsFoundBesideADirectoryOfTheName) {
  dir.write("DRIFTFIX.LOG", "log");
  std::filesystem::create_directory("driftfix.log");
  EXPECT_EQ(PosixFileSystem::resolveName("driftfix.log"), "DRIFTFIX.LOG");
  EXPECT_EQ(contentOf(fs, "driftfix.log"), "log");
  // Without a regular file the name still leads to what is there, and its open says what it is.
  std::filesystem::create_directory("Other.Log");
  int handle = -1;
  EXPECT_EQ(fs.open("other.log", FileAccess::Read, false, handle), FileStatus::AccessError);
  ASSERT_EQ(mkfifo("Driftfix.Log", 0666), 0);
  dir.write("driftFIX.log", "another");
  EXPECT_EQ(PosixFileSystem::resolveName("DriftFix.LOG"), "DRIFTFIX.LOG");
  std::filesystem::remove("DRIFTFIX.LOG");
  EXPECT_EQ(PosixFileSystem::resolveName("DriftFix.LOG"), "driftFIX.log");
}

TEST_F(PosixFiles, TheExactNamesNeedNoListingOfTheDirectory) {
  // A directory that can be searched but not listed (mode 711).
  std::filesystem::create_directory("hidden");
  dir.write("hidden/DRIFTFIX.LOG", "upper");
  dir.write("hidden/lower.log", "lower");
  dir.write("hidden/Mixed.Log", "mixed");
  ASSERT_EQ(chmod("hidden", 0711), 0);
  const int status = withoutRoot(dir.path(), [] {
    PosixFileSystem files;
    if (contentOf(files, "hidden/driftfix.log") != "upper") return 1;
    if (contentOf(files, "hidden/lower.log") != "lower") return 2;
    // Neither the exact name nor its upper-case form: only a listing could find it.
    if (!contentOf(files, "hidden/mixed.log").empty()) return 3;
    return 0;
  });
  chmod("hidden", 0755);
  ASSERT_NE(status, 99) << "could not give up root";
  EXPECT_EQ(status, 0);
}

TEST_F(PosixFiles, FilesOverFourGibibytesHaveTheirLengthAndRecords) {
  constexpr int64_t size = int64_t{5} << 30;
  constexpr int recordLength = 27;
  const int fd = ::open("BIG.LOG", O_CREAT | O_RDWR, 0644);
  ASSERT_GE(fd, 0);
  if (ftruncate(fd, size) != 0) {
    ::close(fd);
    GTEST_SKIP() << "this file system cannot hold a sparse 5 GiB file";
  }
  const int64_t records = size / recordLength;  // whole records; one partial record follows
  const int64_t lastWhole = (records - 1) * recordLength;
  const std::string marker = "0123456789ABCDEFGHIJKLMNOPQ";
  ASSERT_EQ(pwrite(fd, marker.data(), marker.size(), lastWhole), 27);
  ASSERT_EQ(pwrite(fd, "xyz", 3, size - 3), 3);
  ::close(fd);

  TestPlatform tp;
  int64_t length = 0;
  std::array<Byte, recordLength> whole{}, partial{};
  partial.fill(0xEE);
  EXPECT_FALSE(testing_support::errorOf(tp, [&](Console& c) {
    console::openRecordFile(c, "big.log", 1, recordLength);
    length = console::fileLength(c, 1);
    console::readRecord(c, 1, records, whole.data(), recordLength);
    console::readRecord(c, 1, records + 1, partial.data(), recordLength);
  }));
  EXPECT_EQ(length, size);
  EXPECT_EQ(std::string(whole.begin(), whole.end()), marker);
  const int64_t partialBytes = size - records * recordLength;
  std::string expected(static_cast<size_t>(partialBytes), '\0');
  expected.replace(expected.size() - 3, 3, "xyz");
  expected.resize(recordLength, '\0');
  EXPECT_EQ(std::string(partial.begin(), partial.end()), expected);
}

TEST_F(PosixFiles, HandlesAreClosedOnceAndByTheDestructor) {
  dir.write("A", "a");
  const long before = openDescriptors();
  {
    PosixFileSystem local;
    int handle = -1;
    for (int i = 0; i < 3; ++i)
      ASSERT_EQ(local.open("a", FileAccess::Read, false, handle), FileStatus::Ok);
    EXPECT_EQ(openDescriptors(), before + 3);
  }
  EXPECT_EQ(openDescriptors(), before);

  // A handle closed twice must not close a descriptor that has since been reused.
  int handle = -1;
  ASSERT_EQ(fs.open("A", FileAccess::Read, false, handle), FileStatus::Ok);
  fs.close(handle);
  const int reused = ::open("A", O_RDONLY);
  ASSERT_EQ(reused, handle);
  fs.close(handle);
  EXPECT_NE(fcntl(reused, F_GETFD), -1);
  ::close(reused);

  int64_t length = 0;
  Byte buffer[1];
  int got = 0;
  EXPECT_EQ(fs.length(handle, length), FileStatus::IoError);
  EXPECT_EQ(fs.read(handle, 0, buffer, 1, got), FileStatus::IoError);
}

TEST_F(PosixFiles, ANameWithANulByteIsNotCutShort) {
  dir.write("DRIFT", "x");
  int handle = -1;
  EXPECT_EQ(fs.open(std::string("DRIFT\0.LOG", 10), FileAccess::Read, false, handle),
            FileStatus::NotFound);
  EXPECT_EQ(fs.open(std::string("NEW\0.LOG", 8), FileAccess::ReadWrite, true, handle),
            FileStatus::NotFound);
  EXPECT_FALSE(std::filesystem::exists("NEW"));
}

}  // namespace

namespace {

// A file named on the command line: the program's own name for its log opens it, in place of
// the folder's file of that name, once per open, and the descriptor is the file system's.
TEST_F(PosixFiles, ABoundNameOpensTheGivenFileInsteadOfTheLookup) {
  dir.write("DRIFTFIX.LOG", "the folder's");
  dir.write("elsewhere.bin", "the named one");
  const long before = openDescriptors();
  {
    PosixFileSystem bound;
    bound.bind("driftfix.log", ::open("elsewhere.bin", O_RDONLY | O_CLOEXEC));
    EXPECT_EQ(contentOf(bound, "driftfix.log"), "the named one");
    EXPECT_EQ(contentOf(bound, "DRIFTFIX.LOG"), "the named one");
    // Other names are looked up as ever.
    dir.write("other.txt", "other");
    EXPECT_EQ(contentOf(bound, "OTHER.TXT"), "other");
    // Each open is a descriptor of its own: closing one leaves the others.
    int first = -1, second = -1;
    ASSERT_EQ(bound.open("driftfix.log", FileAccess::ReadWrite, true, first), FileStatus::Ok);
    ASSERT_EQ(bound.open("driftfix.log", FileAccess::Read, false, second), FileStatus::Ok);
    EXPECT_NE(first, second);
    bound.close(first);
    int64_t bytes = 0;
    EXPECT_EQ(bound.length(second, bytes), FileStatus::Ok);
    EXPECT_EQ(bytes, 13);
    EXPECT_EQ(::fcntl(second, F_GETFL) & O_ACCMODE, O_RDONLY);
  }
  EXPECT_EQ(openDescriptors(), before);
  EXPECT_EQ(contentOf(fs, "driftfix.log"), "the folder's");
}

}  // namespace
