// Runs console steps under an error trap and tells which run-time error they raised.
#pragma once

#include <functional>
#include <optional>

#include "console/runtime.h"
#include "tests/support/test_platform.h"

namespace testing_support {

inline std::optional<console::ErrorCode>& caughtError() {
  static std::optional<console::ErrorCode> error;
  return error;
}

inline void recordAndEnd(console::Console& con) {
  caughtError() = con.currentError;
  console::endProgram(con);
}

// The error that `step` raised on `con` (a console whose process is `tp`), or nothing when it
// finished. The console may be used again afterwards: the trap and the handling state are put
// back as a fresh run finds them.
inline std::optional<console::ErrorCode> errorOf(
    TestPlatform& tp, console::Console& con, const std::function<void(console::Console&)>& step) {
  caughtError().reset();
  con.trap = nullptr;
  con.handlingError = false;
  tp.run([&](console::Console&) {
    console::setErrorTrap(con, recordAndEnd);
    step(con);
    console::setErrorTrap(con, nullptr);
    console::endProgram(con);
  });
  con.trap = nullptr;
  con.handlingError = false;
  return caughtError();
}

// The same on the platform's own console.
inline std::optional<console::ErrorCode> errorOf(
    TestPlatform& tp, const std::function<void(console::Console&)>& step) {
  return errorOf(tp, tp.con, step);
}

}  // namespace testing_support
