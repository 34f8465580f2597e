// Templates taken apart: once when the program is compiled for the templates it names, once at
// first use for the few others that it prints again and again.
#pragma once

#include <cstdint>

#include "console/template_scan.h"

namespace console::templates {

// A template taken apart: the literal text that its scan writes before its first field and
// behind each field, and its fields. `fits` is false for a template too long or with too many
// fields to be kept this way; it is then scanned each time it is printed.
struct TemplateParts {
  static constexpr int maxLength = 48;
  static constexpr int maxFields = 4;
  bool fits = false;
  int fields = 0;
  Field field[maxFields] = {};
  uint8_t literalStart[maxFields + 1] = {};
  uint8_t literalLength[maxFields + 1] = {};
  char literals[maxLength] = {};
  bool plain = false;  // no literal holds a code below 32, so none holds a control code

  constexpr TextView literal(int k) const {
    return TextView(literals + literalStart[k], literalLength[k]);
  }
};

namespace gather {
// Gathers what a scan writes.
struct Gathered {
  char* bytes;
  int capacity;
  int length = 0;
  bool full = false;
  constexpr void put(Byte c) {
    if (length < capacity) {
      bytes[length++] = static_cast<char>(c);
    } else {
      full = true;
    }
  }
};
}  // namespace gather

// Takes `templ` apart.
constexpr TemplateParts takeApart(TextView templ) {
  TemplateParts t;
  if (templ.size() > static_cast<size_t>(TemplateParts::maxLength)) return t;
  gather::Gathered out{t.literals, TemplateParts::maxLength};
  Field f;
  bool found = scanToField(out, templ, 0, true, f);
  t.literalStart[0] = 0;
  t.literalLength[0] = static_cast<uint8_t>(out.length);
  int k = 0;
  while (found) {
    if (k == TemplateParts::maxFields) return TemplateParts{};
    t.field[k++] = f;
    const int start = out.length;
    found = scanToField(out, templ, f.end, true, f);
    t.literalStart[k] = static_cast<uint8_t>(start);
    t.literalLength[k] = static_cast<uint8_t>(out.length - start);
  }
  if (out.full) return TemplateParts{};
  t.fields = k;
  t.plain = true;
  for (int i = 0; i < out.length; ++i)
    t.plain = t.plain && static_cast<Byte>(t.literals[i]) >= 32;
  t.fits = true;
  return t;
}

// A template that a program names, with its parts: taken apart when the program is compiled.
struct Template {
  TextView text;
  TemplateParts parts;
  consteval explicit Template(TextView templ) : text(templ), parts(takeApart(templ)) {}
};

// The templates that a program prints by their text, kept taken apart: known by their address,
// length and text. Each console keeps its own.
class KeptTemplates {
 public:
  // The parts of a template printed by its text, from the kept ones or taken apart now; null
  // when it does not fit.
  const TemplateParts* takenApart(TextView templ);

 private:
  struct Kept {
    const char* address = nullptr;
    int length = -1;
    char text[TemplateParts::maxLength];
    TemplateParts parts;
  };
  // Enough for the templates that the programs print by their text (ramscope's three).
  static constexpr int slots = 8;

  bool keeps(const Kept& t, TextView templ) const;

  Kept kept_[slots];
  int next_ = 0;
  uint8_t lastSlot_[slots] = {};  // by a hash of address and length
};

}  // namespace console::templates
