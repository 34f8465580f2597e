#include "platform/hosted/terminal/terminal_type.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cstdlib>

namespace hosted {

namespace {

bool present(const char* value) {
  return value != nullptr && value != reinterpret_cast<char*>(-1);
}

// The string without its padding specifications ("$<5>", "$<2*/>"): they tell tputs how long
// to wait on slow lines, and are not bytes for the terminal.
std::string withoutPadding(const char* value) {
  std::string out;
  for (const char* c = value; *c != '\0'; ++c) {
    if (c[0] == '$' && c[1] == '<') {
      const char* end = c + 2;
      while ((*end >= '0' && *end <= '9') || *end == '.' || *end == '*' || *end == '/')
        ++end;
      if (*end == '>') {
        c = end;
        continue;
      }
    }
    out += *c;
  }
  return out;
}

}  // namespace

std::string shownTerm() {
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') return "the terminal";
  std::string shown = "TERM=";
  for (const char* c = term; *c != '\0'; ++c) {
    if (shown.size() >= 5 + 16) return shown + "...";
    shown += (*c >= 0x20 && *c < 0x7f) ? *c : '?';
  }
  return shown;
}

// A terminal without cursor addressing, a hard-copy one or a generic entry cannot draw 80 x 25
// cells in place.
std::string whyNotDrawable() {
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') return "the terminal: TERM is not set";
  int status = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &status) != OK) {
    // setupterm refuses a hard-copy entry itself (status 1), an unknown or generic type with
    // 0, and says -1 only when there is no database at all.
    if (status == 1) return shownTerm() + ": a hard-copy terminal (hc)";
    return shownTerm() + (status == 0 ? ": unknown terminal type" : ": no terminfo database");
  }
  std::string missing;
  // A printer has no cursor to address either; that it prints on paper says more.
  if (tigetflag("hc") > 0) {
    missing = ": a hard-copy terminal (hc)";
  } else if (capability("cup").empty()) {
    missing = ": no cursor addressing (cup)";
  } else if (tigetflag("gn") > 0) {
    missing = ": a generic terminal type (gn)";
  }
  del_curterm(cur_term);
  cur_term = nullptr;
  return missing.empty() ? std::string() : shownTerm() + missing;
}

std::string capability(const char* name) {
  const char* value = tigetstr(name);
  return present(value) ? withoutPadding(value) : std::string();
}

std::string capability(const char* name, int first, int second) {
  const char* value = tigetstr(name);
  if (!present(value)) return std::string();
  const char* expanded = tiparm(value, first, second);
  return expanded != nullptr ? withoutPadding(expanded) : std::string();
}

}  // namespace hosted
