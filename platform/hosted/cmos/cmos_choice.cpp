/*
 * Maps between RAMSCOPE_CMOS values and choices through one table, which parsing, naming and the
 * list of accepted values all walk, so an entry added there reaches all three.
 */
#include "platform/hosted/cmos/cmos_choice.h"

#include <string>

namespace hosted {

namespace {

struct ChoiceName {
  CmosChoice choice;
  std::string_view name;
};
constexpr ChoiceName choiceNames[] = {
    {CmosChoice::At128Mca, "at128+mca"}, {CmosChoice::At128, "at128"}, {CmosChoice::At64, "at64"},
    {CmosChoice::At64Mca, "at64+mca"},   {CmosChoice::Mca, "mca"},     {CmosChoice::None, "none"},
    {CmosChoice::Hardware, "hw"},
};

std::string namesOfTheTable() {
  std::string text;
  for (const ChoiceName& c : choiceNames) {
    if (!text.empty()) text += ", ";
    text += c.name;
  }
  return text;
}
// Built at start-up before the pointer below, since such objects of one source file are
// initialized in order; swapped, c_str() would run on an unconstructed string.
const std::string acceptedText = namesOfTheTable();

}  // namespace

const char* const acceptedCmosValues = acceptedText.c_str();

std::optional<CmosChoice> parseCmosChoice(const char* value) {
  if (value == nullptr || *value == '\0') return CmosChoice::At128Mca;
  for (const ChoiceName& c : choiceNames) {
    if (c.name == value) return c.choice;
  }
  return std::nullopt;
}

std::string_view cmosChoiceName(CmosChoice choice) {
  for (const ChoiceName& c : choiceNames) {
    if (c.choice == choice) return c.name;
  }
  return "?";
}

}  // namespace hosted
