// The time of day and the end of the program, through DOS.
#pragma once

#include "console/console.h"

namespace dos {

class DosClock final : public console::Clock {
 public:
  int32_t hundredthsSinceMidnight() override;
};

class DosProcess final : public console::Process {
 public:
  [[noreturn]] void endProcess(int status) override;
};

}  // namespace dos
