#include "platform/hosted/process/signal_stretch.h"

#include <signal.h>

#include "platform/hosted/process/process.h"
#include "platform/hosted/process/signals.h"

namespace hosted {

namespace {

int stretchDepth = 0;
bool blocked = false;
sigset_t maskBefore;

}  // namespace

void signalsOff() {
  if (stretchDepth++ == 0) signals::setInsideStretch(true);
}

void signalsOn() {
  if (stretchDepth == 0 || --stretchDepth > 0) return;
  if (blocked) {
    blocked = false;
    sigprocmask(SIG_SETMASK, &maskBefore, nullptr);
  }
  signals::setInsideStretch(false);
  // A signal that arrived inside the stretch has run its handler by now; end here, outside.
  endIfRequested();
}

bool stretchUnguarded() {
  return stretchDepth != 0 && !blocked;
}

void guardStretch() {
  sigset_t all;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &maskBefore);
  blocked = true;
}

}  // namespace hosted
