#include "console/kept_templates.h"

namespace console::templates {

namespace {

// A template printed by its text, kept taken apart: known by its address, length and text.
struct Kept {
  const char* address = nullptr;
  int length = -1;
  char text[TemplateParts::maxLength];
  TemplateParts parts;
};

// Enough for the templates that the programs print by their text (ramscope's three).
constexpr int keptTemplates = 8;
Kept kept[keptTemplates];
int nextKept = 0;
uint8_t lastSlot[keptTemplates];  // by a hash of address and length

bool keeps(const Kept& t, TextView templ) {
  return t.address == templ.data() && t.length == static_cast<int>(templ.size()) &&
         __builtin_memcmp(t.text, templ.data(), templ.size()) == 0;
}

}  // namespace

// The slot that took a template last is tried first, found by its address and length.
const TemplateParts* takenApart(TextView templ) {
  const auto address = reinterpret_cast<uintptr_t>(templ.data());
  uint8_t& hint = lastSlot[(address ^ (address >> 5) ^ templ.size()) % keptTemplates];
  if (keeps(kept[hint], templ)) return &kept[hint].parts;
  for (int k = 0; k < keptTemplates; ++k) {
    if (keeps(kept[k], templ)) {
      hint = static_cast<uint8_t>(k);
      return &kept[k].parts;
    }
  }
  hint = static_cast<uint8_t>(nextKept);
  Kept& slot = kept[nextKept];
  slot.length = -1;
  slot.parts = takeApart(templ);
  if (!slot.parts.fits) return nullptr;
  for (size_t i = 0; i < templ.size(); ++i)
    slot.text[i] = templ[i];
  slot.address = templ.data();
  slot.length = static_cast<int>(templ.size());
  nextKept = (nextKept + 1) % keptTemplates;
  return &slot.parts;
}

}  // namespace console::templates
