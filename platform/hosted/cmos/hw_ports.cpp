/*
 * Reaches the processor's I/O ports through the kernel's permission call and the inb and outb
 * instructions. acquire must succeed before in or out is used, because on Linux a port access
 * without permission raises a fatal signal. Each write first passes through
 * holdSignalsBeforeWrite, which goes by this bus's data ports. In a build without Linux on x86,
 * acquire fails, reads give FFh and writes reach no port.
 */
#include "platform/hosted/cmos/hw_ports.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "console/cmos_ports.h"
#include "platform/hosted/process/signal_stretch.h"

#if defined(__linux__) && (defined(__x86_64__) || defined(__i386__))
#include <sys/io.h>
#define RAMSCOPE_HAVE_PORTS 1
#else
#define RAMSCOPE_HAVE_PORTS 0
#endif

namespace hosted {

namespace {

// Copied out at compile time because dataPorts returns a span, which needs adjacent port numbers
// that outlive the call.
constexpr auto ramDataPorts = [] {
  std::array<uint16_t, std::size(console::cmosPorts)> ports{};
  for (size_t i = 0; i < ports.size(); ++i)
    ports[i] = console::cmosPorts[i].data;
  return ports;
}();

#if RAMSCOPE_HAVE_PORTS
uint16_t firstPort(const console::CmosPorts& ram) {
  return std::min(ram.index, ram.data);
}
uint16_t lastPort(const console::CmosPorts& ram) {
  return std::max(ram.index, ram.data);
}

// The ranges as the messages name them: "70h-71h and 74h-76h".
std::string portRanges() {
  std::string text;
  for (const console::CmosPorts& ram : console::cmosPorts) {
    char range[16];
    std::snprintf(range, sizeof range, "%02Xh-%02Xh", firstPort(ram), lastPort(ram));
    if (!text.empty()) text += &ram == std::end(console::cmosPorts) - 1 ? " and " : ", ";
    text += range;
  }
  return text;
}
#endif

}  // namespace

std::span<const uint16_t> HardwareBus::dataPorts() const {
  return ramDataPorts;
}

bool HardwareBus::acquire(std::string& message) {
#if RAMSCOPE_HAVE_PORTS
  for (const console::CmosPorts& ram : console::cmosPorts) {
    // ioperm takes a first port and a count: for ports 74h and 76h the count is 76h - 74h + 1 = 3,
    // so 75h between them is opened too.
    if (ioperm(firstPort(ram), lastPort(ram) - firstPort(ram) + 1u, 1) == 0) continue;
    // Saved at once, since building the message may change errno.
    const int error = errno;
    message = "ramscope: RAMSCOPE_CMOS=hw: cannot get I/O ports " + portRanges() + ":\n";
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
  holdSignalsBeforeWrite(*this, port);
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
