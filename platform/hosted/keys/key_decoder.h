// Turns the bytes a terminal (or a pipe) sends into BIOS keyboard readings. A pure decoder: it
// owns no file descriptor and no clock; the caller feeds bytes and tells it how much time passed.
//
// - Ordinary bytes are their own reading; Enter (CR or LF) is 13, Backspace (DEL or BS) is 8,
//   NUL (Ctrl+@) is 0 and 3 as on the BIOS.
// - Bytes from 80h on are read as UTF-8: a character that code page 437 has (é, ░, £ ...) gives
//   its code; any other character, and any malformed byte, is dropped.
// - Cursor, editing and function keys: the table in key_decoder.cpp, the terminal's terminfo
//   strings (addSequence), and xterm's modifier rule (CSI 1;m X, CSI n;m ~; Shift, Alt, Ctrl).
// - ESC with one more byte is Alt with that key, as terminals send it: its BIOS reading (Alt+X
//   gives 0 and 45); Alt with a key the BIOS has no reading for is dropped. ESC ESC is Esc, and
//   the second ESC may start a sequence.
// - A sequence that is not known (CSI ... final byte, SS3 x) is dropped whole.
// - A lone ESC is Esc once the escape delay passes without a following byte, or at once when the
//   next byte cannot continue a sequence or the input ends; the same on a terminal, a pipe or a
//   file.
// - After the end of input every reading is Esc.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hosted {

// One BIOS reading: one byte for a key with a character, or 0 and the scan code.
struct KeyReading {
  std::array<unsigned char, 2> bytes{};
  int length = 0;

  static KeyReading character(unsigned char c) { return {{c, 0}, 1}; }
  static KeyReading extended(unsigned char scanCode) { return {{0, scanCode}, 2}; }
  bool operator==(const KeyReading&) const = default;
};

// The escape delay that an ESCDELAY value asks for (whole milliseconds, as for curses
// programs): KeyDecoder::escapeDelayMs when it is unset, empty or not a number up to 10000.
int escapeDelayFrom(const char* escdelay);

class KeyDecoder {
 public:
  // How long a lone ESC waits for the rest of a sequence, unless told otherwise.
  static constexpr int escapeDelayMs = 25;

  // A lone ESC becomes Esc once `escapeDelay` ms pass (timeout), or as soon as the next byte
  // cannot continue a sequence, or at the end.
  explicit KeyDecoder(int escapeDelay = escapeDelayMs);

  // Adds a sequence (for example a terminfo key string) that gives `reading`; it takes
  // precedence over the built-in table. Sequences must start with ESC and have two bytes or more.
  void addSequence(std::string_view bytes, KeyReading reading);

  void add(unsigned char byte);
  void add(std::string_view bytes) {
    for (char c : bytes)
      add(static_cast<unsigned char>(c));
  }
  // `elapsedMs` have passed since the last byte was added.
  void timeout(int elapsedMs);
  int escapeDelay() const { return escapeDelay_; }
  // The input has ended: what is pending is resolved, and from then on every reading is Esc.
  void endOfInput();

  // The next decoded reading, if any.
  std::optional<KeyReading> next();

  // True while the bytes of an unfinished sequence wait for more (or for the timeout).
  bool pending() const { return !sequence_.empty() || utf8Needed_ > 0; }
  bool ended() const { return ended_; }

 private:
  enum class Syntax { Incomplete, Complete, Broken };

  void addFresh(unsigned char byte);
  void addToSequence(unsigned char byte);
  void addUtf8(unsigned char byte);
  Syntax syntaxOf(const std::string& s) const;
  bool prefixOfKnown(const std::string& s) const;
  void finishSequence();
  void resolvePending();
  void emit(KeyReading r) { out_.push_back(r); }

  int escapeDelay_;
  bool ended_ = false;
  std::map<std::string, KeyReading, std::less<>> table_;
  std::string sequence_;   // starts with ESC while a sequence is being read
  bool overflow_ = false;  // the sequence grew past any key's length: it is dropped at its end
  char32_t utf8Value_ = 0;
  int utf8Needed_ = 0;
  // Readings not yet taken: from out_[taken_] on. Emptied once all are taken, so that its
  // storage is reused, not allocated again key after key.
  std::vector<KeyReading> out_;
  size_t taken_ = 0;
};

}  // namespace hosted
