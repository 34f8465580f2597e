// The host's local time of day, as the console's clock.
#include <time.h>

#include "platform/hosted/process/process.h"

namespace hosted {

namespace {

class HostClock final : public console::Clock {
 public:
  int32_t hundredthsSinceMidnight() override {
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    struct tm local {};
    localtime_r(&now.tv_sec, &local);
    int seconds = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second stays in its minute
    return ((local.tm_hour * 60 + local.tm_min) * 60 + seconds) * 100 +
           static_cast<int32_t>(now.tv_nsec / 10000000);
  }
};

}  // namespace

console::Clock& hostClock() {
  static HostClock clock;
  return clock;
}

}  // namespace hosted
