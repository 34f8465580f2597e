#include "platform/dos/program.h"

#include "console/screen.h"
#include "platform/dos/dos.h"
#include "platform/dos/files.h"
#include "platform/dos/keyboard.h"
#include "platform/dos/system.h"
#include "platform/dos/text_screen.h"

extern "C" void (*initArrayStart[])();
extern "C" void (*initArrayEnd[])();

namespace dos {

namespace {

[[noreturn]] void refuse(console::TextView name, console::TextView why) {
  writeHandle(1, name.data(), static_cast<uint16_t>(name.size()));
  writeHandle(1, why.data(), static_cast<uint16_t>(why.size()));
  exitProgram(1);
}

}  // namespace

void runProgram(console::TextView name, Program program) {
  for (auto* constructor = initArrayStart; constructor != initArrayEnd; ++constructor)
    (*constructor)();
  if (!colourTextMode()) {
    refuse(name, ": ** This program needs an 80-column colour text mode. **\r\n");
  }
  if (textRows() != console::screenRows) {
    refuse(name, ": ** This program needs a text mode of 25 rows. **\r\n");
  }

  TextScreen screen;
  BiosKeyboard keyboard;
  DosFiles files;
  DosClock clock;
  DosProcess process;
  console::Console con(console::Platform{screen, keyboard, files, clock, process});
  // The screen DOS left is read straight into the console's cells (4000 bytes less stack).
  int row = 1, column = 1;
  screen.readScreen(con.cells, row, column);
  console::startFrom(con, con.cells, row, column);
  program(con);
  process.endProcess(0);
}

}  // namespace dos
