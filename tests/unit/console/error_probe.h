// Runs console steps under an error trap and tells which run-time error they raised.
#pragma once

#include <functional>
#include <optional>

#include "console/runtime.h"
#include "tests/support/test_platform.h"

namespace console_tests {

inline std::optional<console::ErrorCode>& caughtError() {
  static std::optional<console::ErrorCode> error;
  return error;
}

inline void recordAndEnd(console::Console& con) {
  caughtError() = con.currentError;
  console::endProgram(con);
}

// The error that `step` raised, or nothing when it finished. The platform may be used again
// afterwards: the trap and the handling state are put back as a fresh run finds them.
inline std::optional<console::ErrorCode> errorOf(
    testing_support::TestPlatform& tp, const std::function<void(console::Console&)>& step) {
  caughtError().reset();
  tp.run([&](console::Console& con) {
    console::setErrorTrap(con, recordAndEnd);
    step(con);
    console::setErrorTrap(con, nullptr);
    console::endProgram(con);
  });
  tp.con.trap = nullptr;
  tp.con.handlingError = false;
  return caughtError();
}

}  // namespace console_tests
