// A program's run on the hosted platform, from the process's first step to its exit status.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "platform/hosted/hosted.h"
#include "platform/hosted/process/posix_files.h"
#include "platform/hosted/process/signals.h"
#include "platform/hosted/run/session.h"

namespace hosted {

namespace {

class HostProcess final : public console::Process {
 public:
  // Set where the process ends in place: finishes the run and gives the exit status.
  std::function<int(int)> finishRun;

  [[noreturn]] void endProcess(int status) override {
    if (finishRun) std::exit(finishRun(status));
    throw ProgramEnd{status};
  }
};

}  // namespace

int runHosted(const ProgramInfo& info, const std::function<void(console::Console&)>& program,
              const RunExtras& extras) {
  openStandardDescriptors();
  PosixFileSystem files;
  if (extras.boundFd >= 0) files.bind(extras.boundName, extras.boundFd);
  std::string error;
  const std::unique_ptr<TerminalSession> session =
      TerminalSession::open(info.name, extras.untilChange, error);
  if (!session) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  HostProcess process;
  console::Console con(
      console::Platform{session->display(), *session, files, hostClock(), process});
  // The end of the run: the terminal given back, the final screen written, the exit status.
  const auto finishRun = [&](int status) {
    if (const int failure = session->finish(con.cells)) {
      std::fprintf(stderr, "%s: cannot write the final screen: %s\n", info.name,
                   std::strerror(failure));
      status = 1;
    }
    if (extras.afterEnd) extras.afterEnd();
    std::fflush(nullptr);
    return session->exitStatus(status);
  };
  if (extras.endInPlace) process.finishRun = finishRun;

  int status = 0;
  try {
    program(con);
  } catch (const ProgramEnd& end) {
    status = end.status;
  } catch (...) {
    session->finish(con.cells);
    throw;
  }
  return finishRun(status);
}

}  // namespace hosted
