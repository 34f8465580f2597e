#include "console/runtime.h"

#include "console/files.h"
#include "console/screen.h"

namespace console {

namespace {

// Process::endProcess never returns, but a call through the interface does not tell the compiler.
[[noreturn]] void endProcess(Console& con) {
  con.platform.process.endProcess(0);
  __builtin_unreachable();
}

// The untrapped error: its message on a line of its own, then the end of the program.
[[noreturn]] void fatalReport(Console& con, ErrorCode code) {
  con.trap = nullptr;
  con.handlingError = false;
  if (con.column != 1) newline(con);
  printLine(con, errorMessage(code));
  closeAllFiles(con);
  showScreen(con);
  endProcess(con);
}

}  // namespace

TextView errorMessage(ErrorCode code) {
  switch (code) {
    case ErrorCode::IllegalFunctionCall:
      return "Illegal function call";
    case ErrorCode::Overflow:
      return "Overflow";
    case ErrorCode::TypeMismatch:
      return "Type mismatch";
    case ErrorCode::OutOfStringSpace:
      return "Out of string space";
    case ErrorCode::BadFileNameOrNumber:
      return "Bad file name or number";
    case ErrorCode::FileNotFound:
      return "File not found";
    case ErrorCode::FileAlreadyOpen:
      return "File already open";
    case ErrorCode::DeviceIoError:
      return "Device I/O error";
    case ErrorCode::BadRecordLength:
      return "Bad record length";
    case ErrorCode::BadRecordNumber:
      return "Bad record number";
    case ErrorCode::TooManyFiles:
      return "Too many files";
    case ErrorCode::PermissionDenied:
      return "Permission denied";
    case ErrorCode::PathFileAccessError:
      return "Path/File access error";
    case ErrorCode::PathNotFound:
      return "Path not found";
  }
  return "Unprintable error";
}

void raiseError(Console& con, ErrorCode code) {
  // An error inside the handler is not trapped again: it ends the program.
  if (con.trap != nullptr && !con.handlingError) {
    con.handlingError = true;
    con.currentError = code;
    con.trap(con);
    // A handler that returns has not dealt with the error.
  }
  fatalReport(con, code);
}

void setErrorTrap(Console& con, TrapHandler handler) {
  con.trap = handler;
}

void clearErrorTrap(Console& con) {
  con.trap = nullptr;
  if (con.handlingError) fatalReport(con, con.currentError);
}

void endProgram(Console& con) {
  closeAllFiles(con);
  showScreen(con);
  endProcess(con);
}

}  // namespace console
