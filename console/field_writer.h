// Writing one value into one template field, through an output that gathers the characters
// for the console's character output.
#pragma once

#include "console/console.h"
#include "console/format.h"
#include "console/runtime.h"
#include "console/screen.h"
#include "console/template_scan.h"

namespace console::templates {

// A template's output on its way to the console's character output: gathered a few dozen
// characters at a time, so that runs of glyphs go out together. An error raised half-way shows
// what was written before it, as character by character would.
class Output {
 public:
  // `plain`: all that goes out is known to hold no control code.
  explicit Output(Console& con, bool plain = false) : con_(con), plain_(plain) {}
  [[gnu::always_inline]] void put(Byte c) {
    if (length_ == sizeof buffer_) flush();
    buffer_[length_++] = static_cast<char>(c);
  }
  // A run of characters (a literal, a text value) at once; inline while it fits, as most do,
  // so that a short run costs no call.
  [[gnu::always_inline]] void put(TextView run) {
    if (run.size() > sizeof buffer_ - static_cast<size_t>(length_)) {
      putAfterFlush(run);
      return;
    }
    __builtin_memcpy(buffer_ + length_, run.data(), run.size());
    length_ += static_cast<int>(run.size());
  }

  void flush() {
    send(TextView(buffer_, static_cast<size_t>(length_)));
    length_ = 0;
  }
  [[gnu::noinline]] void putAfterFlush(TextView run) {
    flush();
    if (run.size() > sizeof buffer_) {
      send(run);
      return;
    }
    __builtin_memcpy(buffer_, run.data(), run.size());
    length_ = static_cast<int>(run.size());
  }
  Console& console() const { return con_; }
  [[noreturn]] void fail(ErrorCode code) {
    flush();
    raiseError(con_, code);
  }

 private:
  void send(TextView text) {
    if (plain_) {
      putPlainText(con_, text);
    } else {
      putText(con_, text);
    }
  }

  Console& con_;
  bool plain_;
  char buffer_[64];
  int length_ = 0;
};

// Writes the value into the field: a text field takes a text, a numeric field a number (else
// "Type mismatch"); a numeric field of more than 24 positions is "Illegal function call".
void writeField(Output& out, const Field& field, const Value& v);

// The characters that the numeric field `f` (of at most 24 positions) shows for the number `v`,
// at `out`, which has room for numberTextLongest; gives their count (0 for a text value). It
// needs no console and keeps nothing: the batch modes format numbers with it.
inline constexpr int numberTextLongest = 48;
int numberText(char* out, const NumericField& f, const Value& v);

}  // namespace console::templates
