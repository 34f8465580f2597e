// Run-time errors, the error trap and program end.
#pragma once

#include "console/console.h"

namespace console {

// The fixed message of an error ("Illegal function call", ...).
TextView errorMessage(ErrorCode code);

// Raises a run-time error: the trap's handler runs, or the fatal report ends the program.
[[noreturn]] void raiseError(Console& con, ErrorCode code);
// Makes `handler` run for every run-time error from now on, in place of the fatal report.
void setErrorTrap(Console& con, TrapHandler handler);
// Removes the trap; inside a running handler it ends the program with the error being handled.
void clearErrorTrap(Console& con);
// Closes all files and ends the program with exit code 0.
[[noreturn]] void endProgram(Console& con);

}  // namespace console
