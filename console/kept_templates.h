// The templates that the programs print again and again, kept taken apart.
#pragma once

#include <cstdint>

#include "console/template_scan.h"

namespace console::templates {

// A template taken apart once: the literal text that its scan writes before its first field
// and behind each field, and its fields. The programs print the same few templates again and
// again, so the last few are kept, known by their address, length and text; a template that
// does not fit a slot is scanned each time.
struct TakenApart {
  static constexpr int maxLength = 48;
  static constexpr int maxFields = 4;
  const char* address = nullptr;
  int length = -1;
  char text[maxLength];
  int fields = 0;
  Field field[maxFields];
  uint8_t literalStart[maxFields + 1];
  uint8_t literalLength[maxFields + 1];
  char literals[maxLength];
  bool plain = false;  // no literal holds a code below 32, so none holds a control code

  TextView literal(int k) const { return TextView(literals + literalStart[k], literalLength[k]); }
};

// The template taken apart, from the kept ones or afresh; null when it does not fit a slot.
const TakenApart* takenApart(TextView templ);

}  // namespace console::templates
