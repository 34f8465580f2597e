// Signals of the hosted platform. Handlers only set flags (or, for a crash, put the terminal
// back); the program is ended at its next safe point by hosted::endIfRequested.
#pragma once

#include <span>
#include <string>

namespace hosted::signals {

// The signals that end the program in order: every signal whose default action ends the
// process and that can be caught, except the crash signals below. At the next safe point the
// terminal is restored (the dump written when headless), then the process ends by the signal.
std::span<const int> endSignals();
// Faults and the diagnostic signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT,
// SIGQUIT): the terminal is put back at once, in the handler, and the signal takes its course.
std::span<const int> crashSignals();

// Installs the handlers for the end and crash signals, SIGTSTP (suspend), SIGCONT and SIGWINCH
// (resize). A signal ignored from the start stays ignored.
void install();
// Puts back the dispositions that install() replaced.
void uninstall();

// Marks the stretches in which the CMOS layer keeps port accesses together. A further end
// request inside one only waits: the stretch's end is the next safe point.
void setInsideStretch(bool inside);
// Marks the program's end: from now on an end signal only notes itself, it no longer forces.
void setFinishing();

// The signal that asked the program to end, 0 when none has.
int endingSignal();
// Takes a pending suspend (Ctrl+Z) or resize request; true when there was one.
bool takeSuspend();
bool takeResize();

// Waits until `fd` has input, a signal handled here arrives, or `timeoutMs` pass (no limit when
// negative). An end, suspend or resize request that came before the wait ends it at once, so
// none waits for the timeout. True when input waits.
bool waitForInput(int fd, int timeoutMs);

// Holds back the terminal's stops (SIGTTOU, SIGTTIN) while the platform gives the terminal back
// or writes the final screen, so that a process that the shell has already moved to the
// background is never stopped half-way; a write from the background then simply goes through.
class TerminalStopsHeld {
 public:
  TerminalStopsHeld();
  ~TerminalStopsHeld();
  TerminalStopsHeld(const TerminalStopsHeld&) = delete;
  TerminalStopsHeld& operator=(const TerminalStopsHeld&) = delete;

 private:
  bool held_;
};

// What a crash must undo on the terminal, done with async-signal-safe calls only: the terminal
// modes of these descriptors are set back to `modes` and `resetBytes` are written to stdout.
// Called by the presenter and the keyboard once they have changed the terminal.
void setEmergencyRestore(int fd, const void* termiosModes, const std::string& resetBytes);
void clearEmergencyRestore(int fd);
// The emergency restore itself (also for std::terminate).
void emergencyRestore();

// Stops the process as Ctrl+Z asked (after the platform has put the terminal back), with the
// default action; returns once the process is continued. When the job has already been
// continued since the Ctrl+Z (fg or bg came before the process could stop), it does not stop.
void stopProcess();

// Ends the process by `signal` with its default action (after the platform has cleaned up); if
// the signal does not end it, returns so the caller can exit with 128 + signal.
void reraise(int signal);

}  // namespace hosted::signals
