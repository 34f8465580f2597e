// What the terminal's description (terminfo, as TERM names it) says: whether it can show the
// screen at all, and the strings that the presenter sends besides what curses draws.
#pragma once

#include <string>

namespace hosted {

// "TERM=xterm" as a message shows it (printable ASCII, cut after 16 characters), or "the
// terminal" when TERM is unset.
std::string shownTerm();

// Why the terminal that TERM names cannot show the screen ("TERM=dumb: no cursor addressing
// (cup)"), "" when it can. Only the description is read: nothing reaches the terminal.
std::string whyNotDrawable();

// A string capability of the current terminal ("" when it has none), plain or with numeric
// parameters. Valid while curses has the terminal's description loaded.
std::string capability(const char* name);
std::string capability(const char* name, int first, int second = 0);

}  // namespace hosted
