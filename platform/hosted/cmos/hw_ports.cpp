#include "platform/hosted/cmos/hw_ports.h"

#include <cerrno>
#include <cstring>

#include "platform/hosted/cmos/signal_stretch.h"

#if defined(__linux__) && (defined(__x86_64__) || defined(__i386__))
#include <sys/io.h>
#define RAMSCOPE_HAVE_PORTS 1
#else
#define RAMSCOPE_HAVE_PORTS 0
#endif

namespace hosted {

bool HardwareBus::acquire(std::string& message) {
#if RAMSCOPE_HAVE_PORTS
  if (ioperm(0x70, 2, 1) != 0 || ioperm(0x74, 3, 1) != 0) {
    const int error = errno;
    message = "ramscope: RAMSCOPE_CMOS=hw: cannot get I/O ports 70h-71h and 74h-76h:\n";
    message += "ramscope: ";
    message += std::strerror(error);
    if (error == EPERM) message += "; run as root, or with CAP_SYS_RAWIO";
    if (error == ENOSYS) message += "; this kernel gives programs no port access";
    message += ".";
    return false;
  }
  return true;
#else
  message =
      "ramscope: RAMSCOPE_CMOS=hw needs Linux on an x86 processor;\n"
      "ramscope: this build has no port access.";
  return false;
#endif
}

uint8_t HardwareBus::in(uint16_t port) {
#if RAMSCOPE_HAVE_PORTS
  return inb(port);
#else
  (void)port;
  return 0xFF;
#endif
}

void HardwareBus::out(uint16_t port, uint8_t value) {
  holdSignalsBeforeWrite(port);
#if RAMSCOPE_HAVE_PORTS
  outb(value, port);
#else
  (void)port;
  (void)value;
#endif
}

void HardwareBus::interruptsOff() {
  signalsOff();
}
void HardwareBus::interruptsOn() {
  signalsOn();
}

}  // namespace hosted
