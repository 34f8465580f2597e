// SCRCOPY.COM FILE: writes the display page shown (4000 bytes of the text buffer at B800:0000,
// code and attribute of each cell) and its cursor (row and column from 1, one byte each) to
// FILE.
// SCRCOPY.COM /L FILE: the other way: the page and its cursor from such a file.
#include "tests/programs/dos/dos_tools.h"

extern "C" const char programTag[] = "SCRCOPY: $";

namespace {

constexpr uint16_t textBuffer = 0xB800;
constexpr uint16_t cells = 2000;

// The shown page: its number (for the BIOS's BH) and its start in the buffer.
uint16_t page() {
  return static_cast<uint16_t>(dos::peekByte(0x40, 0x62) << 8);
}
uint16_t pageOffset() {
  return dos::peekWord(0x40, 0x4E);
}

void save(std::string_view name) {
  dos_tools::OutputFile out(name);
  uint16_t row[80];
  for (uint16_t r = 0; r < 25; ++r) {
    for (uint16_t c = 0; c < 80; ++c)
      row[c] = dos::peekWord(textBuffer, static_cast<uint16_t>(pageOffset() + (r * 80 + c) * 2));
    out.write(row, sizeof row);
  }
  dos::Registers cursor{0x0300, page()};
  dos::interrupt<0x10>(cursor);
  const unsigned char position[2] = {static_cast<unsigned char>((cursor.dx >> 8) + 1),
                                     static_cast<unsigned char>((cursor.dx & 0xFF) + 1)};
  out.write(position, 2);
}

void load(std::string_view name) {
  char path[128];
  if (name.empty() || name.size() >= sizeof path) dos_tools::fail("SCRCOPY: bad file name");
  for (size_t i = 0; i < name.size(); ++i)
    path[i] = name[i];
  path[name.size()] = '\0';
  dos::Registers r = dos::dosCall(0x3D00, 0, 0, dos::offsetOf(path));
  if (r.carry) dos_tools::fail("SCRCOPY: cannot open the screen file");
  const uint16_t handle = r.ax;
  static uint16_t words[cells + 1];
  r = dos::dosCall(0x3F00, handle, sizeof words, dos::offsetOf(words));
  dos::dosCall(0x3E00, handle);
  if (r.carry || r.ax != sizeof words) dos_tools::fail("SCRCOPY: a screen file has 4002 bytes");
  for (uint16_t i = 0; i < cells; ++i)
    dos_tools::pokeWord(textBuffer, static_cast<uint16_t>(pageOffset() + i * 2), words[i]);
  const uint16_t row = words[cells] & 0xFF, column = words[cells] >> 8;
  dos::Registers cursor{0x0200, page(), 0, static_cast<uint16_t>(((row - 1) << 8) | (column - 1))};
  dos::interrupt<0x10>(cursor);
}

}  // namespace

extern "C" [[noreturn]] void dosMain() {
  std::string_view tail = dos_tools::commandTail();
  std::string_view first = dos_tools::nextWord(tail);
  if (first == "/L" || first == "/l") {
    load(dos_tools::nextWord(tail));
  } else {
    save(first);
  }
  dos::exitProgram(0);
}
