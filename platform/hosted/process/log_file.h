// The log that driftlog reads on the hosted platform: the LOG named on the command line, stdin
// ("-", for the one-shot modes), or DRIFTFIX.LOG looked up in the current directory as the
// viewer looks it up.
#pragma once

#include <optional>
#include <string>

namespace hosted {

// An open log: its descriptor (owned by whoever asked for it) and the name its messages use.
struct OpenedLog {
  int fd = -1;
  std::string shownName;  // the path as given, "-" for stdin, DRIFTFIX.LOG for the lookup
};

// Opens `path` for reading, as given (no lookup), the way every file named to the programs is
// opened: only a regular file opens, and the open never blocks and never touches a device. The
// descriptor, or -1 with the reason in `reason` (as below).
int openRegularFile(const std::string& path, std::string& reason);

// Opens `path` for reading, as given (no lookup): only a regular file opens, and the open never
// blocks and never touches a device. Empty, with the reason in `reason` ("No such file or
// directory", "Is a directory", "Permission denied", "not a regular file" ...), when it cannot.
std::optional<OpenedLog> openNamedLog(const std::string& path, std::string& reason);

// The log of a one-shot mode, or the viewer's named one: the named one, a duplicate of stdin
// for "-" (a pipe too), or DRIFTFIX.LOG found as the viewer finds it when `operand` is empty.
// Empty, with "driftlog: NAME: reason" in `message`, when it cannot be opened.
std::optional<OpenedLog> openBatchLog(const std::optional<std::string>& operand,
                                      std::string& message);

// The LOG operand of this run, as the process entry set it (none: the lookup).
void setLogOperand(std::optional<std::string> operand);
const std::optional<std::string>& logOperand();

}  // namespace hosted
