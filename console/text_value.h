// Texts as the console handles them: bytes in code page 437, counted, never terminated; read
// through a TextView, held by value in a Text.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace console {

using Byte = unsigned char;

// A read-only run of bytes in code page 437. Texts are counted, never terminated.
using TextView = std::string_view;

// A text held by value: up to `capacity` bytes. Operations that would make a longer text raise
// "Out of string space" through the console; Text itself only refuses to grow.
class Text {
 public:
  static constexpr int capacity = 255;

  constexpr Text() = default;
  // A copy takes the bytes in use, not the whole capacity: texts are handed back by value all
  // the time, and most hold a few characters.
  constexpr Text(const Text& other) : length_(other.length_) {
    for (int i = 0; i < length_; ++i)
      bytes_[static_cast<size_t>(i)] = other.bytes_[static_cast<size_t>(i)];
  }
  constexpr Text& operator=(const Text& other) {
    length_ = other.length_;
    for (int i = 0; i < length_; ++i)
      bytes_[static_cast<size_t>(i)] = other.bytes_[static_cast<size_t>(i)];
    return *this;
  }
  // Takes at most `capacity` bytes of `source`.
  constexpr Text(TextView source) {
    for (char c : source) {
      if (!push(static_cast<Byte>(c))) break;
    }
  }

  constexpr int length() const { return length_; }
  constexpr bool empty() const { return length_ == 0; }
  constexpr Byte operator[](int i) const { return static_cast<Byte>(bytes_[i]); }
  constexpr const char* data() const { return bytes_.data(); }
  constexpr TextView view() const { return TextView(bytes_.data(), static_cast<size_t>(length_)); }
  constexpr operator TextView() const { return view(); }

  // Appends one byte; false (and no change) when the text is full.
  constexpr bool push(Byte b) {
    if (length_ >= capacity) return false;
    bytes_[static_cast<size_t>(length_++)] = static_cast<char>(b);
    return true;
  }
  // Appends bytes; false (and no change) when they do not all fit.
  constexpr bool append(TextView more) {
    if (static_cast<int>(more.size()) > capacity - length_) return false;
    for (char c : more)
      bytes_[static_cast<size_t>(length_++)] = c;
    return true;
  }
  constexpr void set(int i, Byte b) { bytes_[static_cast<size_t>(i)] = static_cast<char>(b); }
  constexpr void clear() { length_ = 0; }

  friend constexpr bool operator==(const Text& a, const Text& b) { return a.view() == b.view(); }
  friend constexpr bool operator==(const Text& a, TextView b) { return a.view() == b; }

 private:
  // Only the first length_ bytes are ever read, so the rest is left as it is: a text is made
  // and copied many times a row, and clearing 255 bytes each time would cost more than its use.
  std::array<char, capacity> bytes_;
  int length_ = 0;
};

}  // namespace console
