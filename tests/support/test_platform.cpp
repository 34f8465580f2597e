/*
 * Plays the machine for a console run in-process: cells the console shows go into a copy of the
 * screen, keys come from a queue, and ending the process throws, which unwinds the program back to
 * run. Every key poll first checks that copy against the console's own cells. The temporary
 * directory works apart from this, on the current directory of the whole process.
 */
#include "tests/support/test_platform.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "console/screen.h"
#include "platform/hosted/text/cp437.h"

namespace testing_support {

using console::Byte;
using console::Cell;

TestPlatform::TestPlatform()
    : con(console::Platform{*this, *this, files, *this, *this}),
      shown(console::screenRows * console::screenColumns) {}

void TestPlatform::startFrom(
    const std::array<console::Cell, console::screenRows * console::screenColumns>& cells, int row,
    int column) {
  // Filled directly, so the comparison at the first poll holds and these cells do not count in
  // cellsShown.
  std::copy(cells.begin(), cells.end(), shown.begin());
  console::startFrom(con, cells, row, column);
}

int TestPlatform::run(const std::function<void(console::Console&)>& program) {
  try {
    program(con);
  } catch (const hosted::ProgramEnd& end) {
    return end.status;
  }
  // Only endProcess gives a status; a plain return is an error, not status 0.
  throw std::logic_error("the program returned without ending");
}

void TestPlatform::showCells(int r, int c, const Cell* cells, int count) {
  EXPECT_LE(c + count - 1, console::screenColumns) << "a run stays in its row";
  for (size_t i = idx(r, c), end = i + static_cast<size_t>(count); i < end; ++i, ++cells) {
    if (shown.at(i) == *cells) continue;
    ++cellsShown;
    shown.at(i) = *cells;
  }
}

void TestPlatform::showCursor(int r, int c) {
  cursorRowShown = r;
  cursorColumnShown = c;
}

int TestPlatform::pollKey(Byte reading[2]) {
  ++polls;
  // The console has shown everything by now.
  EXPECT_TRUE(std::equal(shown.begin(), shown.end(), con.cells.begin())) << "at poll " << polls;
  // Runs before the queue is read, so a key pushed here into an empty queue is taken by this same
  // poll.
  if (onPoll) onPoll();
  // Esc stands only when the queue is empty; a queued nullopt replaces it and returns 0.
  std::optional<std::string> next = std::string(1, '\x1b');
  if (!keys.empty()) {
    next = keys.front();
    keys.pop_front();
  }
  if (!next) return 0;
  // Up, for example, gives bytes 0 and 72 and returns 2; longer readings are cut.
  for (size_t i = 0; i < next->size() && i < 2; ++i)
    reading[i] = static_cast<Byte>((*next)[i]);
  return static_cast<int>(next->size() < 2 ? next->size() : 2);
}

void TestPlatform::endProcess(int status) {
  exitStatus = status;
  throw hosted::ProgramEnd{status};
}

std::string TestPlatform::row(int r) const {
  std::string out;
  for (int c = 1; c <= console::screenColumns; ++c)
    out += static_cast<char>(shown[idx(r, c)].code);
  while (!out.empty() && out.back() == ' ')
    out.pop_back();
  return out;
}

std::string TestPlatform::rowUtf8(int r) const {
  return hosted::utf8Of(row(r));
}

std::string TestPlatform::dump() const {
  std::string out;
  for (int r = 1; r <= console::screenRows; ++r)
    out += rowUtf8(r) + "\n";
  return out;
}

TempDir::TempDir() {
  char pattern[] = "/tmp/console-test-XXXXXX";
  // mkdtemp writes the real name over the X's, hence the writable array.
  if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  previous_ = std::filesystem::current_path().string();
  std::filesystem::current_path(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::current_path(previous_, ec);
  // Deleting entries needs write permission on the directory, which a test may have removed.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(path_ + "/" + name, std::ios::binary);
  out << bytes;
}

}  // namespace testing_support
