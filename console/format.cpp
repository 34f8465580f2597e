#include "console/format.h"

#include "console/field_writer.h"
#include "console/kept_templates.h"
#include "console/runtime.h"
#include "console/screen.h"
#include "console/template_scan.h"

namespace console {

namespace {

using templates::Field;
using templates::Output;
using templates::scanToField;
using templates::writeField;

// A template that does not fit a slot: scanned from its start for every round of values.
void printScanned(Console& con, TextView templ, std::span<const Value> values) {
  Output out(con);
  Field field;
  // A template without any field cannot take a value: refuse it before writing anything.
  if (values.empty() || !scanToField(out, templ, 0, false, field)) {
    raiseError(con, ErrorCode::IllegalFunctionCall);
  }
  bool pending = false;
  for (const Value& v : values) {
    if (!pending) scanToField(out, templ, 0, true, field);
    writeField(out, field, v);
    pending = scanToField(out, templ, field.end, true, field);
  }
  out.flush();
}

// A template taken apart: its literals and the values' characters between them.
void printParts(Console& con, const templates::TemplateParts& t, std::span<const Value> values) {
  // A template without any field cannot take a value: refuse it before writing anything.
  if (values.empty() || t.fields == 0) raiseError(con, ErrorCode::IllegalFunctionCall);
  // Numbers' characters hold no control code; a text value might.
  bool plain = t.plain;
  for (const Value& v : values)
    plain = plain && v.kind != Value::Kind::Text;
  Output out(con, plain);
  int k = 0;
  for (const Value& v : values) {
    if (k == 0) out.put(t.literal(0));
    writeField(out, t.field[k], v);
    ++k;
    out.put(t.literal(k));
    if (k == t.fields) k = 0;
  }
  out.flush();
}

}  // namespace

void printTemplate(Console& con, TextView templ, std::span<const Value> values) {
  if (const templates::TemplateParts* t = con.keptTemplates.takenApart(templ)) {
    printParts(con, *t, values);
    return;
  }
  printScanned(con, templ, values);
}

void printTemplate(Console& con, const Template& templ, std::span<const Value> values) {
  if (templ.parts.fits) {
    printParts(con, templ.parts, values);
    return;
  }
  printScanned(con, templ.text, values);
}

void printTemplateLine(Console& con, TextView templ, std::span<const Value> values) {
  printTemplate(con, templ, values);
  newline(con);
}

}  // namespace console
