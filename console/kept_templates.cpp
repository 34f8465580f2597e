/*
 * Looks a template up in eight slots and, when none holds it, takes it apart into the next slot in
 * turn, so a returned pointer stays good only until its slot is refilled.
 */
#include "console/kept_templates.h"

namespace console::templates {

bool KeptTemplates::keeps(const Kept& t, TextView templ) const {
  // The text is compared as well: the same address can later hold other characters.
  return t.address == templ.data() && t.length == static_cast<int>(templ.size()) &&
         __builtin_memcmp(t.text, templ.data(), templ.size()) == 0;
}

// The slot that took a template last is tried first, found by its address and length.
const TemplateParts* KeptTemplates::takenApart(TextView templ) {
  const auto address = reinterpret_cast<uintptr_t>(templ.data());
  uint8_t& hint = lastSlot_[(address ^ (address >> 5) ^ templ.size()) % slots];
  if (keeps(kept_[hint], templ)) return &kept_[hint].parts;
  for (int k = 0; k < slots; ++k) {
    if (keeps(kept_[k], templ)) {
      hint = static_cast<uint8_t>(k);
      return &kept_[k].parts;
    }
  }
  hint = static_cast<uint8_t>(next_);
  Kept& slot = kept_[next_];
  // Length -1 matches nothing, so a template that does not fit leaves this slot empty.
  slot.length = -1;
  slot.parts = takeApart(templ);
  if (!slot.parts.fits) return nullptr;
  for (size_t i = 0; i < templ.size(); ++i)
    slot.text[i] = templ[i];
  slot.address = templ.data();
  slot.length = static_cast<int>(templ.size());
  next_ = (next_ + 1) % slots;
  return &slot.parts;
}

}  // namespace console::templates
