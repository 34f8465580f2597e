// Output to a descriptor: whole writes, and the output of a one-shot mode gathered and written in
// large pieces, where the first failed write stops it and the end says whether it all went out.
#pragma once

#include <cstdio>
#include <string_view>
#include <vector>

namespace hosted {

// Writes all of `bytes` to stdout (after what stdio holds); false, errno telling why, when it
// cannot.
bool writeOut(std::string_view bytes);
// Writes all of `bytes` to descriptor `fd`, waiting (poll) while a non-blocking one is full;
// false, errno telling why, when it cannot.
bool writeAll(int fd, std::string_view bytes);

class OutputBuffer {
 public:
  // `widest` is the most that one reserve() asks for.
  OutputBuffer(std::FILE* out, size_t widest);

  // Room for `n` (at most `widest`) bytes behind what waits; commit() says where they end.
  char* reserve(size_t n) {
    if (n > buffer_.size() - used_) flush();
    return buffer_.data() + used_;
  }
  void commit(char* end) {
    used_ = static_cast<size_t>(end - buffer_.data());
    if (used_ >= capacity) flush();
  }
  void append(std::string_view text);

  // False, errno telling why, once a write has failed.
  bool flush();
  bool failed() const { return error_ != 0; }

  // The exit status once everything is written: 0; 1 when `read` is false (the log's message
  // is already out) or a write failed, which is then reported as "cannot write the `what`". A
  // closed pipe is the reader's choice (| head), not a failure.
  int finish(bool read, const char* what);

 private:
  static constexpr size_t capacity = size_t{1} << 16;
  int fd_;
  int error_ = 0;
  std::vector<char> buffer_;
  size_t used_ = 0;
};

}  // namespace hosted
