// The process's standard descriptors and its safe points.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/hosted/process/process.h"
#include "platform/hosted/process/signals.h"

namespace hosted {

void openStandardDescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is this one, as the lower ones are open by now.
    const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened == fd) continue;
    if (opened >= 0) {
      dup2(opened, fd);
      ::close(opened);
    }
    if (fcntl(fd, F_GETFD) == -1) _exit(1);  // no /dev/null: better nothing than a log overwritten
  }
}

void endIfRequested() {
  if (int sig = signals::endingSignal()) throw ProgramEnd{128 + sig};
}

}  // namespace hosted
