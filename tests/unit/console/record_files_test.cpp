// The console's file table over real files in a temporary directory, and its fallbacks and
// error mapping over a scripted file system.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "console/files.h"
#include "console/runtime.h"
#include "tests/support/error_probe.h"

namespace {

using console::Byte;
using console::Console;
using console::ErrorCode;
using console::FileAccess;
using console::FileMode;
using console::FileStatus;
using console::RecordOpen;
using testing_support::errorOf;
using testing_support::TempDir;
using testing_support::TestPlatform;

// Each byte is one more than the byte before it. In a file written from bytesFrom(0, n) a byte's
// value is its offset, so a slice tells where it was read.
std::string bytesFrom(int first, int count) {
  std::string out;
  for (int i = 0; i < count; ++i)
    out += static_cast<char>(first + i);
  return out;
}

class RecordFiles : public ::testing::Test {
 protected:
  // Declared before tp, so it is built first and destroyed last. The tests open files by bare name
  // and therefore rely on this directory being the current one.
  TempDir dir;
  TestPlatform tp;

  // With records of 27 bytes, 100 bytes make three whole records and a fourth with only 19.
  void SetUp() override { dir.write("DRIFTFIX.LOG", bytesFrom(0, 100)); }
};

TEST_F(RecordFiles, ReadsRecordsAndFillsPastTheEndWithZeros) {
  std::array<Byte, 27> record{};
  // Starts at -1, which no file length can be, so a call that never stored a result shows up.
  int64_t length = -1;
  std::string r1, r4, r5;
  const auto error = errorOf(tp, [&](Console& con) {
    console::openRecordFile(con, "DRIFTFIX.LOG", 1, 27);
    length = console::fileLength(con, 1);
    auto read = [&](int64_t n) {
      // The filler makes sure that zeros found afterwards were written by readRecord and not left
      // from before.
      record.fill(0xEE);
      console::readRecord(con, 1, n, record.data(), 27);
      return std::string(record.begin(), record.end());
    };
    // Reading 4, then 1, then 5 shows that the record number alone sets the position. Record 4
    // starts at offset 81 and has 19 bytes left, so 8 zeros follow; record 5 would start at 108,
    // past the end, and is all zeros without an error.
    r4 = read(4);
    r1 = read(1);
    r5 = read(5);
  });
  EXPECT_FALSE(error);
  EXPECT_EQ(length, 100);
  EXPECT_EQ(r1, bytesFrom(0, 27));
  EXPECT_EQ(r4, bytesFrom(81, 19) + std::string(8, '\0'));
  EXPECT_EQ(r5, std::string(27, '\0'));
}

TEST_F(RecordFiles, ShorterReadsTakeTheStartOfTheRecord) {
  std::array<Byte, 27> record{};
  record.fill(0xEE);
  EXPECT_FALSE(errorOf(tp, [&](Console& con) {
    console::openRecordFile(con, "DRIFTFIX.LOG", 1, 27);
    console::readRecord(con, 1, 2, record.data(), 5);
    // A count of 0 is allowed and writes nothing, so the byte after the first five keeps its
    // filler.
    console::readRecord(con, 1, 2, record.data() + 5, 0);
  }));
  EXPECT_EQ(std::string(record.begin(), record.begin() + 5), bytesFrom(27, 5));
  EXPECT_EQ(record[5], 0xEE);
}

TEST_F(RecordFiles, ErrorsOfTheFileTable) {
  // Larger than any length asked for below, so a request for 28 bytes is refused because of the
  // record length of 27, not for lack of room.
  std::array<Byte, 64> buffer{};
  auto withLog = [&](auto step) {
    // The step is copied because the returned closure outlives the parameter; a captured reference
    // would dangle.
    return [&, step](Console& con) {
      console::openRecordFile(con, "DRIFTFIX.LOG", 1, 27);
      step(con);
    };
  };
  struct Case {
    const char* what;
    std::function<void(Console&)> step;
    ErrorCode error;
  };
  // A missing file and a missing directory give different errors, and so does a directory opened
  // as a file. An input file has no records, so reading one from it counts as a bad number, not a
  // bad length.
  const Case cases[] = {
      {"record 0", withLog([&](Console& c) { console::readRecord(c, 1, 0, buffer.data(), 27); }),
       ErrorCode::BadRecordNumber},
      {"record -1", withLog([&](Console& c) { console::readRecord(c, 1, -1, buffer.data(), 27); }),
       ErrorCode::BadRecordNumber},
      {"record past any offset", withLog([&](Console& c) {
         // The byte offset for this record, its number less one times 27, does not fit in 64 bits.
         // It must be reported as a bad record number instead of wrapping to some valid offset.
         console::readRecord(c, 1, std::numeric_limits<int64_t>::max(), buffer.data(), 27);
       }),
       ErrorCode::BadRecordNumber},
      {"length 28", withLog([&](Console& c) { console::readRecord(c, 1, 1, buffer.data(), 28); }),
       ErrorCode::BadRecordLength},
      {"unopened number",
       withLog([&](Console& c) { console::readRecord(c, 2, 1, buffer.data(), 1); }),
       ErrorCode::BadFileNameOrNumber},
      {"length of unopened", [](Console& c) { console::fileLength(c, 1); },
       ErrorCode::BadFileNameOrNumber},
      {"number 0", [](Console& c) { console::openForReading(c, "DRIFTFIX.LOG", 0); },
       ErrorCode::BadFileNameOrNumber},
      {"number 16", [](Console& c) { console::openRecordFile(c, "DRIFTFIX.LOG", 16, 27); },
       ErrorCode::BadFileNameOrNumber},
      {"empty name", [](Console& c) { console::openForReading(c, "", 1); },
       ErrorCode::BadFileNameOrNumber},
      {"empty record name", [](Console& c) { console::openRecordFile(c, "", 1, 27); },
       ErrorCode::BadFileNameOrNumber},
      {"number in use", withLog([](Console& c) { console::openForReading(c, "DRIFTFIX.LOG", 1); }),
       ErrorCode::FileAlreadyOpen},
      {"record length 0", [](Console& c) { console::openRecordFile(c, "DRIFTFIX.LOG", 1, 0); },
       ErrorCode::IllegalFunctionCall},
      {"records of an input file",
       [&](Console& c) {
         console::openForReading(c, "DRIFTFIX.LOG", 1);
         console::readRecord(c, 1, 1, buffer.data(), 1);
       },
       ErrorCode::BadFileNameOrNumber},
      {"missing", [](Console& c) { console::openForReading(c, "nothere.log", 1); },
       ErrorCode::FileNotFound},
      {"missing directory", [](Console& c) { console::openForReading(c, "no/DRIFTFIX.LOG", 1); },
       ErrorCode::PathNotFound},
      {"a directory", [](Console& c) { console::openForReading(c, ".", 1); },
       ErrorCode::PathFileAccessError},
      {"a directory as records", [](Console& c) { console::openRecordFile(c, "..", 1, 27); },
       ErrorCode::PathFileAccessError},
  };
  // All cases share one platform, and many open number 1, so each run has to leave that number
  // closed for the next.
  for (const Case& c : cases) {
    EXPECT_EQ(errorOf(tp, c.step), c.error) << c.what;
  }
}

TEST_F(RecordFiles, AFailedOpenLeavesTheNumberFreeAndTheFileUncreated) {
  EXPECT_EQ(errorOf(tp,
                    [](Console& c) {
                      // MustExist turns off the creation that openRecordFile does by default.
                      console::openRecordFile(c, "new.log", 1, 27, RecordOpen::MustExist);
                    }),
            ErrorCode::FileNotFound);
  EXPECT_FALSE(std::filesystem::exists("new.log"));
  // The table is indexed by file number, so this is the entry the failed open would have taken.
  EXPECT_EQ(tp.con.files[1].mode, FileMode::Closed);

  int64_t length = -1;
  EXPECT_FALSE(errorOf(tp, [&](Console& c) {
    console::openRecordFile(c, "DRIFTFIX.LOG", 1, 27, RecordOpen::MustExist);
    length = console::fileLength(c, 1);
  }));
  EXPECT_EQ(length, 100);
}

TEST_F(RecordFiles, CreateIfMissingCreatesAnEmptyFileAndNeverTruncates) {
  int64_t created = -1, existing = -1;
  EXPECT_FALSE(errorOf(tp, [&](Console& c) {
    console::openRecordFile(c, "new.log", 1, 27);
    created = console::fileLength(c, 1);
    // A second number is opened while the first is still in use, and the existing file must keep
    // its 100 bytes.
    console::openRecordFile(c, "DRIFTFIX.LOG", 2, 27);
    existing = console::fileLength(c, 2);
  }));
  EXPECT_EQ(created, 0);
  EXPECT_EQ(existing, 100);
  EXPECT_TRUE(std::filesystem::is_regular_file("new.log"));
  EXPECT_EQ(std::filesystem::file_size("new.log"), 0u);
  EXPECT_EQ(std::filesystem::file_size("DRIFTFIX.LOG"), 100u);
}

TEST_F(RecordFiles, AReadOnlyFileOpensAsRecordsByFallingBackToRead) {
  // With the write bits gone, opening for both reading and writing is refused, as is opening for
  // writing, which leaves reading.
  ASSERT_EQ(chmod("DRIFTFIX.LOG", 0444), 0);
  std::array<Byte, 27> record{};
  EXPECT_FALSE(errorOf(tp, [&](Console& c) {
    // The name is given in lower case although the file on disk is in upper case, so the open also
    // has to find it regardless of case.
    console::openRecordFile(c, "driftfix.log", 1, 27);
    console::readRecord(c, 1, 2, record.data(), 27);
  }));
  EXPECT_EQ(std::string(record.begin(), record.end()), bytesFrom(27, 27));
}

TEST_F(RecordFiles, CloseAllFilesGivesEveryHandleBack) {
  // Counts the entries in the process's descriptor directory. Listing it takes a descriptor of its
  // own, which is in every count and so cancels out when counts are compared.
  auto openDescriptors = [] {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                         std::filesystem::directory_iterator{});
  };
  const auto before = openDescriptors();
  for (int n = 1; n <= console::maxFileNumber; ++n) {
    // The same file may be open under several numbers, and each one holds its own descriptor.
    console::openRecordFile(tp.con, "DRIFTFIX.LOG", n, 27);
  }
  EXPECT_EQ(openDescriptors(), before + console::maxFileNumber);
  console::closeAllFiles(tp.con);
  EXPECT_EQ(openDescriptors(), before);
  for (const auto& entry : tp.con.files)
    EXPECT_EQ(entry.mode, FileMode::Closed);
  // Every number is free again.
  EXPECT_FALSE(errorOf(tp, [](Console& c) { console::openForReading(c, "DRIFTFIX.LOG", 1); }));
}

// A file system that answers from a script and records what was asked of it.
class ScriptedFiles final : public console::FileSystem {
 public:
  // The answer to the nth open is the nth entry; once the list runs out, opens succeed. An empty
  // list therefore lets every open through.
  std::vector<FileStatus> answers;
  // Also serves as the position in the script, so it must be cleared when new answers are set, or
  // they would be read from the wrong place.
  std::vector<FileAccess> asked;
  std::vector<bool> created;
  // Shared by length and read but not by open, so a file can open well and fail afterwards.
  FileStatus readAnswer = FileStatus::Ok;

  FileStatus open(console::TextView, FileAccess access, bool createIfMissing,
                  int& handle) override {
    // Recorded before the lookup, so the size less one is the index of the current call.
    asked.push_back(access);
    created.push_back(createIfMissing);
    const FileStatus status =
        asked.size() <= answers.size() ? answers[asked.size() - 1] : FileStatus::Ok;
    if (status == FileStatus::Ok) handle = 7;
    return status;
  }
  FileStatus length(int, int64_t& bytes) override {
    // 21474836480, whose lower 32 bits are all zero: a length cut to 32 bits anywhere on the way
    // would come out as 0.
    bytes = int64_t{5} << 32;
    return readAnswer;
  }
  FileStatus read(int, int64_t, Byte* buffer, int count, int& got) override {
    // Delivers only half of what was asked, so that the caller has to fill the rest. The count is
    // set even when the answer is a failure.
    got = count / 2;
    for (int i = 0; i < got; ++i)
      buffer[i] = 'r';
    return readAnswer;
  }
  void close(int) override {}
};

class FileTable : public ::testing::Test {
 protected:
  TestPlatform tp;
  ScriptedFiles files;
  // Takes its files from the script and everything else from tp. Both must be declared above it,
  // since members are initialized in order of declaration.
  Console con{console::Platform{tp, tp, files, tp, tp}};

  std::optional<ErrorCode> errorIn(const std::function<void(Console&)>& step) {
    // Passes this console along, because it is the one whose files are scripted.
    return testing_support::errorOf(tp, con, step);
  }
};

TEST_F(FileTable, RecordOpenFallsBackWhileAccessIsRefused) {
  struct Case {
    std::vector<FileStatus> answers;
    std::vector<FileAccess> asked;
    std::optional<ErrorCode> error;
  };
  using S = FileStatus;
  using A = FileAccess;
  // PermissionDenied and AccessError move on to the next access, from ReadWrite to Write to Read.
  // Any other failure ends the search and is the one reported: after a refusal, TooManyFiles at
  // Write means Read is never tried. When all three are refused, the error matches the refusal.
  const Case cases[] = {
      {{S::Ok}, {A::ReadWrite}, {}},
      {{S::PermissionDenied, S::Ok}, {A::ReadWrite, A::Write}, {}},
      {{S::AccessError, S::PermissionDenied, S::Ok}, {A::ReadWrite, A::Write, A::Read}, {}},
      {{S::PermissionDenied, S::PermissionDenied, S::PermissionDenied},
       {A::ReadWrite, A::Write, A::Read},
       ErrorCode::PermissionDenied},
      {{S::AccessError, S::AccessError, S::AccessError},
       {A::ReadWrite, A::Write, A::Read},
       ErrorCode::PathFileAccessError},
      {{S::NotFound}, {A::ReadWrite}, ErrorCode::FileNotFound},
      {{S::PathNotFound}, {A::ReadWrite}, ErrorCode::PathNotFound},
      {{S::PermissionDenied, S::TooManyFiles}, {A::ReadWrite, A::Write}, ErrorCode::TooManyFiles},
  };
  for (const Case& c : cases) {
    files.answers = c.answers;
    files.asked.clear();
    files.created.clear();
    EXPECT_EQ(errorIn([](Console& k) { console::openRecordFile(k, "LOG", 3, 27); }), c.error);
    EXPECT_EQ(files.asked, c.asked);
    // The wish to create goes with every attempt, the fallbacks included.
    for (bool create : files.created)
      EXPECT_TRUE(create);
  }
  files.answers = {S::NotFound};
  files.asked.clear();
  files.created.clear();
  // The error is left aside here; only the flag handed to the file system matters. NotFound is not
  // retried, so exactly one false is expected.
  errorIn([](Console& k) { console::openRecordFile(k, "LOG", 3, 27, RecordOpen::MustExist); });
  EXPECT_EQ(files.created, std::vector<bool>{false});
}

// IoError on opening is reported as FileNotFound, whereas the same status from a read or a length
// becomes DeviceIoError, as the next test shows.
TEST_F(FileTable, OpenForReadingMapsEveryFailure) {
  struct Case {
    FileStatus status;
    ErrorCode error;
  } cases[] = {
      {FileStatus::NotFound, ErrorCode::FileNotFound},
      {FileStatus::PathNotFound, ErrorCode::PathNotFound},
      {FileStatus::PermissionDenied, ErrorCode::PermissionDenied},
      {FileStatus::AccessError, ErrorCode::PathFileAccessError},
      {FileStatus::IoError, ErrorCode::FileNotFound},
      {FileStatus::TooManyFiles, ErrorCode::TooManyFiles},
  };
  for (const Case& c : cases) {
    files.answers = {c.status};
    files.asked.clear();
    EXPECT_EQ(errorIn([](Console& k) { console::openForReading(k, "LOG", 1); }), c.error);
    // A single request for Read: unlike record files, input files have no other access to fall
    // back on.
    EXPECT_EQ(files.asked, std::vector<FileAccess>{FileAccess::Read});
    EXPECT_EQ(con.files[1].mode, FileMode::Closed);
  }
}

TEST_F(FileTable, LengthsAreSixtyFourBitAndReadFailuresAreDeviceErrors) {
  int64_t length = 0;
  std::array<Byte, 10> record{};
  record.fill(0xEE);
  EXPECT_FALSE(errorIn([&](Console& k) {
    console::openRecordFile(k, "LOG", 1, 10);
    length = console::fileLength(k, 1);
    // The script delivers 5 of the 10 bytes, so the other 5 must turn from filler into zeros.
    console::readRecord(k, 1, 1, record.data(), 10);
  }));
  EXPECT_EQ(length, int64_t{5} << 32);
  EXPECT_EQ(std::string(record.begin(), record.end()), std::string(5, 'r') + std::string(5, '\0'));

  // Opening still succeeds, since it follows the empty answers list, so the error can only come
  // from the read or the length call after it.
  files.readAnswer = FileStatus::IoError;
  EXPECT_EQ(errorIn([&](Console& k) {
              console::openRecordFile(k, "LOG", 1, 10);
              console::readRecord(k, 1, 1, record.data(), 10);
            }),
            ErrorCode::DeviceIoError);
  EXPECT_EQ(errorIn([&](Console& k) {
              console::openRecordFile(k, "LOG", 1, 10);
              console::fileLength(k, 1);
            }),
            ErrorCode::DeviceIoError);
}

}  // namespace
