#include "console/kept_templates.h"

namespace console::templates {

namespace {

// Gathers what a scan writes.
struct Gathered {
  char* bytes;
  int capacity;
  int length = 0;
  bool full = false;
  void put(Byte c) {
    if (length < capacity) {
      bytes[length++] = static_cast<char>(c);
    } else {
      full = true;
    }
  }
};

// Takes `templ` apart into `t`; false when it does not fit.
bool takeApart(TextView templ, TakenApart& t) {
  if (templ.size() > static_cast<size_t>(TakenApart::maxLength)) return false;
  Gathered out{t.literals, TakenApart::maxLength};
  Field f;
  bool found = scanToField(out, templ, 0, true, f);
  t.literalStart[0] = 0;
  t.literalLength[0] = static_cast<uint8_t>(out.length);
  int k = 0;
  while (found) {
    if (k == TakenApart::maxFields) return false;
    t.field[k++] = f;
    const int start = out.length;
    found = scanToField(out, templ, f.end, true, f);
    t.literalStart[k] = static_cast<uint8_t>(start);
    t.literalLength[k] = static_cast<uint8_t>(out.length - start);
  }
  if (out.full) return false;
  t.fields = k;
  t.plain = true;
  for (int i = 0; i < out.length; ++i)
    t.plain = t.plain && static_cast<Byte>(t.literals[i]) >= 32;
  for (size_t i = 0; i < templ.size(); ++i)
    t.text[i] = templ[i];
  t.address = templ.data();
  t.length = static_cast<int>(templ.size());
  return true;
}

// Enough for every template of both programs (driftlog prints 13, ramscope 3).
constexpr int keptTemplates = 16;
TakenApart kept[keptTemplates];
int nextKept = 0;
uint8_t lastSlot[keptTemplates];  // by a hash of address and length

bool keeps(const TakenApart& t, TextView templ) {
  return t.address == templ.data() && t.length == static_cast<int>(templ.size()) &&
         __builtin_memcmp(t.text, templ.data(), templ.size()) == 0;
}

}  // namespace

// The slot that took a template last is tried first, found by its address and length.
const TakenApart* takenApart(TextView templ) {
  const auto address = reinterpret_cast<uintptr_t>(templ.data());
  uint8_t& hint = lastSlot[(address ^ (address >> 5) ^ templ.size()) % keptTemplates];
  if (keeps(kept[hint], templ)) return &kept[hint];
  for (int k = 0; k < keptTemplates; ++k) {
    if (keeps(kept[k], templ)) {
      hint = static_cast<uint8_t>(k);
      return &kept[k];
    }
  }
  hint = static_cast<uint8_t>(nextKept);
  TakenApart& slot = kept[nextKept];
  slot.length = -1;
  if (!takeApart(templ, slot)) return nullptr;
  nextKept = (nextKept + 1) % keptTemplates;
  return &slot;
}

}  // namespace console::templates
