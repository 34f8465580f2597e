// The DOS file layer (platform/dos/files.cpp) on the host, against a stand-in DOS that holds one
// open file: its reads come back only where the seek really landed, and short only at the end.
// The stand-in can seek as DOSBox does in a mounted folder (past 2 GiB the pointer goes to the
// file's end, and no error) and can cut a read short.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "platform/dos/dos.h"
#include "platform/dos/files.h"

extern "C" {
const void* standInPointer = nullptr;
uint8_t standInLinearMemory[16];
}

namespace {

struct StandInDos {
  uint32_t length = 0;
  uint32_t position = 0;
  bool seeksLikeDosBox = false;  // a seek to 2 GiB or beyond lands at the end
  bool seekFails = false;
  uint16_t readShortBy = 0;  // bytes that a read leaves out
  int reads = 0;
} dosState;

uint8_t byteAt(uint32_t offset) {
  return static_cast<uint8_t>(offset * 7 % 251 + 1);  // never 0
}

}  // namespace

extern "C" void standInInterrupt(uint8_t n, dos::Registers& r) {
  ASSERT_EQ(n, 0x21);
  r.carry = false;
  StandInDos& d = dosState;
  switch (r.ax >> 8) {
    case 0x42: {
      if (d.seekFails) {
        r.carry = true;
        r.ax = 6;  // invalid handle
        return;
      }
      const uint32_t offset = (static_cast<uint32_t>(r.cx) << 16) | r.dx;
      d.position = (r.ax & 0xFF) == 2 ? d.length + offset : offset;
      if (d.seeksLikeDosBox && d.position >= UINT32_C(0x80000000)) d.position = d.length;
      r.ax = static_cast<uint16_t>(d.position);
      r.dx = static_cast<uint16_t>(d.position >> 16);
      return;
    }
    case 0x3F: {
      ++d.reads;
      uint32_t count = d.position >= d.length ? 0 : std::min<uint32_t>(r.cx, d.length - d.position);
      count -= std::min<uint32_t>(count, d.readShortBy);
      auto* buffer = static_cast<uint8_t*>(const_cast<void*>(standInPointer));
      for (uint32_t i = 0; i < count; ++i)
        buffer[i] = byteAt(d.position + i);
      d.position += count;
      r.ax = static_cast<uint16_t>(count);
      return;
    }
    default:
      FAIL() << "unexpected DOS function " << std::hex << (r.ax >> 8);
  }
}

namespace {

class DosFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { dosState = StandInDos{}; }

  // Reads `count` bytes at `offset` into a buffer of 0xEE bytes.
  console::FileStatus read(int64_t offset, int count) {
    std::fill(std::begin(buffer), std::end(buffer), 0xEE);
    got = -1;
    return files.read(5, offset, buffer, count, got);
  }
  bool holdsFile(int64_t offset, int count) const {
    for (int i = 0; i < count; ++i)
      if (buffer[i] != byteAt(static_cast<uint32_t>(offset + i))) return false;
    return true;
  }

  dos::DosFiles files;
  console::Byte buffer[64];
  int got = -1;
};

TEST_F(DosFilesTest, LengthIsWhereTheSeekToTheEndLandsAllThirtyTwoBits) {
  for (uint32_t length : {UINT32_C(0), UINT32_C(100), UINT32_C(0x80000000), UINT32_C(3221225472),
                          UINT32_C(0xFFFFFFFF)}) {
    dosState.length = length;
    int64_t bytes = -1;
    ASSERT_EQ(files.length(5, bytes), console::FileStatus::Ok);
    EXPECT_EQ(bytes, length);
  }
  dosState.seekFails = true;
  int64_t bytes = -1;
  EXPECT_EQ(files.length(5, bytes), console::FileStatus::IoError);
}

TEST_F(DosFilesTest, WholeReadsAndTheShortOneAtTheEnd) {
  dosState.length = 100;
  ASSERT_EQ(read(27, 27), console::FileStatus::Ok);
  EXPECT_EQ(got, 27);
  EXPECT_TRUE(holdsFile(27, 27));
  // Record 4 of 27 bytes: 19 bytes are there, the rest is past the end.
  ASSERT_EQ(read(81, 27), console::FileStatus::Ok);
  EXPECT_EQ(got, 19);
  EXPECT_TRUE(holdsFile(81, 19));
  ASSERT_EQ(read(100, 27), console::FileStatus::Ok);
  EXPECT_EQ(got, 0);
  // Above 2 GiB on a DOS whose seek takes 32 bits.
  dosState.length = UINT32_C(3221225472);
  ASSERT_EQ(read(INT64_C(3221225472) - 27, 27), console::FileStatus::Ok);
  EXPECT_EQ(got, 27);
  EXPECT_TRUE(holdsFile(INT64_C(3221225472) - 27, 27));
}

TEST_F(DosFilesTest, ASeekThatMissedIsAFailedReadNotAnEnd) {
  dosState.seeksLikeDosBox = true;
  for (uint32_t length : {UINT32_C(2147497137), UINT32_C(3221225472)}) {
    dosState.length = length;
    // Below 2 GiB the seek lands where it was asked to.
    ASSERT_EQ(read(0x7FFFFFFF - 27, 27), console::FileStatus::Ok);
    EXPECT_TRUE(holdsFile(0x7FFFFFFF - 27, 27));
    for (int64_t offset : {INT64_C(0x80000000), static_cast<int64_t>(length) - 27}) {
      EXPECT_EQ(read(offset, 27), console::FileStatus::IoError) << length << " at " << offset;
      EXPECT_EQ(got, 0);
    }
  }
  dosState = StandInDos{};
  dosState.length = 100;
  dosState.seekFails = true;
  EXPECT_EQ(read(0, 27), console::FileStatus::IoError);
  EXPECT_EQ(dosState.reads, 0);
}

TEST_F(DosFilesTest, AShortReadBeforeTheEndIsAFailedRead) {
  dosState.length = 100;
  dosState.readShortBy = 10;
  EXPECT_EQ(read(0, 27), console::FileStatus::IoError);
  EXPECT_EQ(got, 0);
  // At the end a read shorter than what is left is not the end either.
  EXPECT_EQ(read(81, 27), console::FileStatus::IoError);
  dosState.readShortBy = 19;  // nothing read, 19 bytes there
  EXPECT_EQ(read(81, 27), console::FileStatus::IoError);
}

}  // namespace
