// Fuzz target: random templates and typed values through printTemplate on a headless console,
// and the number-text operations on the same values. Errors end the run (ProgramEnd); nothing
// may crash or invoke undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "console/format.h"
#include "console/runtime.h"
#include "tests/support/test_platform.h"

namespace {

// Reads the input front to back; past its end every byte is 0.
struct Input {
  const uint8_t* data;
  size_t size;
  size_t pos = 0;

  uint8_t byte() { return pos < size ? data[pos++] : 0; }
  template <typename T>
  T bits() {
    uint8_t raw[sizeof(T)];
    for (uint8_t& b : raw)
      b = byte();
    T v;
    std::memcpy(&v, raw, sizeof v);
    return v;
  }
};

}  // namespace

// Layout: a count byte, then per value a kind byte and its payload (text: a length byte and
// the bytes), then one byte that selects a number-text check, and the rest is the template.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in{data, size};
  const int count = 1 + in.byte() % 6;
  std::vector<std::string> texts;
  texts.reserve(count);
  std::vector<console::Value> values;
  for (int i = 0; i < count; ++i) {
    switch (in.byte() % 5) {
      case 0:
        values.push_back(console::Value::int16(in.bits<int16_t>()));
        break;
      case 1:
        values.push_back(console::Value::int32(in.bits<int32_t>()));
        break;
      case 2:
        values.push_back(console::Value::singleValue(in.bits<float>()));
        break;
      case 3:
        values.push_back(console::Value::doubleValue(in.bits<double>()));
        break;
      default: {
        std::string t;
        for (int n = in.byte() % 40; n > 0; --n)
          t.push_back(static_cast<char>(in.byte()));
        texts.push_back(t);
        values.push_back(console::Value::textValue(texts.back()));
        break;
      }
    }
  }
  const uint8_t check = in.byte();
  const std::string templ(reinterpret_cast<const char*>(data) + in.pos,
                          in.pos < size ? size - in.pos : 0);

  testing_support::TestPlatform tp;
  tp.run([&](console::Console& con) {
    for (const console::Value& v : values) {
      switch (v.kind) {
        case console::Value::Kind::Int16:
          console::decimalText(static_cast<int16_t>(v.integer));
          console::hexText(static_cast<int16_t>(v.integer));
          break;
        case console::Value::Kind::Int32:
          console::decimalText(v.integer);
          console::hexText(v.integer);
          break;
        case console::Value::Kind::Single:
          console::decimalText(v.single);
          console::floorOf(v.single);
          break;
        case console::Value::Kind::Double:
          console::decimalText(v.real);
          console::floorOf(v.real);
          break;
        case console::Value::Kind::Text:
        case console::Value::Kind::SingleHundredths:
        case console::Value::Kind::DoubleHundredths:
          break;
      }
    }
    if (!values.empty() && values[0].kind <= console::Value::Kind::Int32) {
      const int32_t n = values[0].integer;
      if (check & 1) console::padDigits(con, n, 1 + (check >> 1) % 11);
      if (check & 0x80) console::hexDigits(con, n, 1 + (check >> 1) % 4);
    }
    if (check & 0x40) {
      console::printTemplateLine(con, templ, std::span<const console::Value>(values));
    } else {
      console::printTemplate(con, templ, std::span<const console::Value>(values));
    }
    console::endProgram(con);
  });
  return 0;
}
