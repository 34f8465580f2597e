// Shared by the small DOS programs of the DOSBox tests: the command tail and output files.
// These programs, unlike the ones under test, write files.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/dos/dos.h"

extern "C" const unsigned char programSegmentPrefix[256];

namespace dos_tools {

// The command tail from the program segment prefix, without the leading blanks.
inline std::string_view commandTail() {
  const auto* tail = reinterpret_cast<const char*>(programSegmentPrefix + 0x81);
  size_t length = programSegmentPrefix[0x80];
  size_t start = 0;
  while (start < length && tail[start] == ' ')
    ++start;
  while (length > start && (tail[length - 1] == ' ' || tail[length - 1] == '\r'))
    --length;
  return std::string_view(tail + start, length - start);
}

// The next blank-separated word of `text`, taken off its front.
inline std::string_view nextWord(std::string_view& text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ')
    ++i;
  size_t j = i;
  while (j < text.size() && text[j] != ' ')
    ++j;
  // Not substr: it may throw, and these programs have no exceptions.
  std::string_view word(text.data() + i, j - i);
  text = std::string_view(text.data() + j, text.size() - j);
  return word;
}

[[noreturn]] inline void fail(std::string_view message) {
  dos::writeHandle(1, message.data(), static_cast<uint16_t>(message.size()));
  dos::writeHandle(1, "\r\n", 2);
  dos::exitProgram(1);
}

// An output file, created or truncated; every failure ends the program with exit code 1.
class OutputFile {
 public:
  explicit OutputFile(std::string_view name) {
    char path[128];
    if (name.empty() || name.size() >= sizeof path) fail("bad output file name");
    for (size_t i = 0; i < name.size(); ++i)
      path[i] = name[i];
    path[name.size()] = '\0';
    const dos::Registers r = dos::dosCall(0x3C00, 0, 0, dos::offsetOf(path));
    if (r.carry) fail("cannot create the output file");
    handle_ = r.ax;
  }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile() { dos::dosCall(0x3E00, handle_); }

  void write(const void* bytes, uint16_t count) {
    const dos::Registers r = dos::dosCall(0x4000, handle_, count, dos::offsetOf(bytes));
    if (r.carry || r.ax != count) fail("cannot write the output file");
  }
  void write(std::string_view text) { write(text.data(), static_cast<uint16_t>(text.size())); }

 private:
  uint16_t handle_ = 0;
};

inline int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A word of four hex digits, or -1.
inline int32_t hexWord(std::string_view word) {
  if (word.size() != 4) return -1;
  int32_t value = 0;
  for (char c : word) {
    const int digit = hexValue(c);
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

// Writes a word of another segment (the interrupt vectors, the text buffer), through FS; the
// programs under test only read other segments (dos::peekWord).
inline void pokeWord(uint16_t segment, uint16_t offset, uint16_t value) {
  asm volatile("movw %[s], %%fs\n\tmovw %[v], %%fs:(%[o])"
               :
               : [s] "r"(segment), [o] "r"(static_cast<uint32_t>(offset)), [v] "r"(value)
               : "memory");
}

}  // namespace dos_tools
