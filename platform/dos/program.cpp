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

// The start-up code's refusal: the program's tag and `why` (ended by '$') on standard error,
// broken between words to fit the screen, then exit code 1.
[[noreturn]] void refuse(const char* why) {
#ifdef DOS_STAND_IN
  (void)why;
  exitProgram(1);
#else
  asm volatile("jmp refuseToRun" : : "S"(why) : "memory");
  __builtin_unreachable();
#endif
}

}  // namespace

void runProgram(Program program) {
  for (auto* constructor = initArrayStart; constructor != initArrayEnd; ++constructor)
    (*constructor)();
  if (!colourTextMode()) {
    refuse("** This program needs an 80-column colour text mode. **$");
  }
  if (textRows() != console::screenRows) {
    refuse("** This program needs a text mode of 25 rows: MODE CO80 sets one. **$");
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
