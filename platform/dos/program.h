// A program's run on DOS: the machine checks, the platform services and the console.
#pragma once

#include "console/console.h"

namespace dos {

using Program = void (*)(console::Console&);

// Runs `program` on DOS. In a video mode other than 80-column colour text of 25 rows, the
// message "<programTag>** ... **" on standard error and exit code 1, as the start-up code's
// refusals. Otherwise the console starts from the screen and cursor that DOS left on the
// display page shown, and the program runs to its end.
[[noreturn]] void runProgram(Program program);

}  // namespace dos
