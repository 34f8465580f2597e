// The records' names and numbers as the drift analysis writes them.
#include "console/field_writer.h"
#include "console/screen.h"
#include "platform/hosted/batch/drift.h"
#include "platform/hosted/text/cp437.h"

namespace hosted {

using driftlog::LogRecord;

namespace {

// A field wider than any number of a record or a sum of them needs, so none overflows it.
constexpr console::TextView wideField = "####################.##";

}  // namespace

std::string programText(const LogRecord& r) {
  char codes[8];
  return utf8Of(std::string_view(codes, static_cast<size_t>(driftlog::putNameCodes(codes, r))));
}

char* putNumber(char* out, console::Value value) {
  if (value.kind == console::Value::Kind::Int16 || value.kind == console::Value::Kind::Int32) {
    const console::Text text = value.kind == console::Value::Kind::Int16
                                   ? console::decimalText(static_cast<int16_t>(value.integer))
                                   : console::decimalText(value.integer);
    for (int i = text[0] == ' ' ? 1 : 0; i < text.length(); ++i)
      *out++ = static_cast<char>(text[i]);
    return out;
  }
  // The field's characters as the console's template writer makes them, with no console.
  static constexpr console::Template wide{wideField};
  char text[console::templates::numberTextLongest];
  const int length = console::templates::numberText(text, wide.parts.field[0].number, value);
  for (int i = 0; i < length; ++i) {
    if (text[i] != ' ') *out++ = text[i];
  }
  return out;
}

std::string numberText(console::Value value) {
  char text[32];
  return std::string(text, putNumber(text, value));
}

std::string signedText(console::Value value) {
  std::string text = numberText(value);
  if (text.front() != '-') text.insert(text.begin(), '+');
  return text;
}

}  // namespace hosted
