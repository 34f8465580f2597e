// Signals of the hosted platform. Handlers only set flags (or, for a crash, put the terminal
// back); the program is ended at its next safe point by hosted::endIfRequested.
#pragma once

#include <string>

namespace hosted::signals {

// Installs the handlers for SIGINT, SIGTERM, SIGHUP (end), SIGTSTP (suspend), SIGWINCH (resize)
// and the crash signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT).
void install();
// Puts back the dispositions that install() replaced.
void uninstall();

// Marks the stretches in which the CMOS layer keeps port accesses together. A further end
// request inside one only waits: the stretch's end is the next safe point.
void setInsideStretch(bool inside);

// The signal that asked the program to end, 0 when none has.
int endingSignal();
// Takes a pending suspend (Ctrl+Z) or resize request; true when there was one.
bool takeSuspend();
bool takeResize();

// What a crash must undo on the terminal, done with async-signal-safe calls only: the terminal
// modes of these descriptors are set back to `modes` and `resetBytes` are written to stdout.
// Called by the presenter and the keyboard once they have changed the terminal.
void setEmergencyRestore(int fd, const void* termiosModes, const std::string& resetBytes);
void clearEmergencyRestore(int fd);
// The emergency restore itself (also for std::terminate).
void emergencyRestore();

// Stops the process as Ctrl+Z would (after the platform has put the terminal back); returns
// once the process is continued.
void stopProcess();

// Ends the process by `signal` with its default action (after the platform has cleaned up); if
// the signal does not end it, returns so the caller can exit with 128 + signal.
void reraise(int signal);

}  // namespace hosted::signals
