// The characters of reals in numeric fields, kept: the programs show the same few values
// (corrections, versions) in the same fields again and again.
#pragma once

#include <cstdint>

#include "console/template_scan.h"

namespace console {
struct Value;
}

namespace console::templates {

// A numeric field's characters, gathered before they go out as one run. No field writes more
// than its 24 positions and a few markers, well inside the capacity.
struct FieldText {
  static constexpr int capacity = 48;
  char bytes[capacity];
  int length = 0;

  [[gnu::always_inline]] void put(Byte c) {
    if (length < capacity) bytes[length++] = static_cast<char>(c);
  }
  TextView view() const { return TextView(bytes, static_cast<size_t>(length)); }
};

// Reals' characters in fields, each known by the value's bits, the field and the exponent
// letter (which tells a single's bits from a double's). Each console keeps its own.
class KeptNumbers {
 public:
  // The characters that the field `f` shows for the single or double `v`, from the kept ones
  // or written now (and kept in place of the one in their slot).
  const FieldText& text(const NumericField& f, const Value& v);

 private:
  struct Kept {
    uint64_t bits = 0;
    NumericField field;
    Byte letter = 0;
    FieldText text;
  };
  static constexpr int slots = 16;
  Kept kept_[slots];
};

}  // namespace console::templates
