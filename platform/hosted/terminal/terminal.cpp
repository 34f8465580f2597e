#include "platform/hosted/terminal/terminal.h"

#include <curses.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/hosted/process/signals.h"
#include "platform/hosted/terminal/terminal_type.h"
#include "platform/hosted/text/cp437.h"
#include "platform/hosted/text/output.h"
#include "platform/hosted/text/screen_text.h"

namespace hosted {

namespace {

// PC colour numbers (blue = 1, red = 4) to the ANSI order that curses uses (red = 1, blue = 4).
constexpr short ansiOf[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                             COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

constexpr const char* resizeMessage = "Please make the terminal at least 80 x 25.";

bool windowSize(int& rows, int& columns) {
  struct winsize size {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0)
    return false;
  rows = size.ws_row;
  columns = size.ws_col;
  return true;
}

}  // namespace

std::unique_ptr<TerminalPresenter> TerminalPresenter::open(const char* programName, bool utf8,
                                                           std::string& error) {
  int rows = 0, columns = 0;
  auto tooSmall = [&] {
    error = std::string(programName) + ": the terminal is " + std::to_string(columns) + " x " +
            std::to_string(rows) + "; it needs at least 80 columns and 25 rows";
  };
  if (windowSize(rows, columns) &&
      (rows < console::screenRows || columns < console::screenColumns)) {
    tooSmall();
    return nullptr;
  }
  // The terminal's description is checked before curses starts, so that a refusal draws nothing.
  const std::string refusal = whyNotDrawable();
  if (!refusal.empty()) {
    error = std::string(programName) + ": cannot drive " + refusal;
    return nullptr;
  }
  std::unique_ptr<TerminalPresenter> p(new TerminalPresenter(utf8));
  tcgetattr(STDOUT_FILENO, &p->original_);
  // The size that the terminal reports wins over LINES and COLUMNS, which may be left over
  // from another window (curses would otherwise take them as they are).
  use_env(TRUE);
  use_tioctl(TRUE);
  p->screen_ = newterm(nullptr, stdout, stdin);
  if (p->screen_ == nullptr) {
    error = std::string(programName) + ": cannot drive " + shownTerm() + ": curses refused it";
    return nullptr;
  }
  p->active_ = true;
  if (LINES < console::screenRows || COLS < console::screenColumns) {
    rows = LINES;
    columns = COLS;
    endwin();
    p->active_ = false;
    tooSmall();
    return nullptr;
  }
  std::string reset = capability("sgr0") + capability("cnorm") + capability("rmcup");
  p->alternateScreen_ = !capability("smcup").empty();
  signals::setEmergencyRestore(STDOUT_FILENO, &p->original_, reset);

  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  typeahead(-1);  // a waiting key must not hold the screen back
  leaveok(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  idlok(stdscr, FALSE);
  curs_set(1);
  if (has_colors() && start_color() == OK) {
    p->coloursAvailable_ = true;
    p->sixteenColours_ = COLORS >= 16;
  }
  p->redrawAll();
  p->flush();
  return p;
}

TerminalPresenter::~TerminalPresenter() {
  if (active_) finish(cells_);
}

// The colour pair of terminal colours `foreground` (0-15) and `background` (0-7), made the
// first time it is asked for.
int TerminalPresenter::colourPair(short foreground, short background) {
  short& pair = pairs_[foreground][background];
  if (pair == 0 && nextPair_ < COLOR_PAIRS) {
    if (init_pair(static_cast<short>(nextPair_), foreground, background) == OK) {
      pair = static_cast<short>(nextPair_++);
    }
  }
  return pair;
}

TerminalPresenter::Look TerminalPresenter::lookOf(console::Byte attribute) const {
  const int foreground = attribute & 0x0f;
  const int background = (attribute >> 4) & 0x07;
  Look look;
  if (coloursAvailable_) {
    // Bright colours are the terminal's colours 8-15 or, where it has only 8, bold ones.
    look.foreground =
        static_cast<short>(ansiOf[foreground & 7] + (sixteenColours_ && foreground >= 8 ? 8 : 0));
    look.background = ansiOf[background];
    if (!sixteenColours_ && foreground >= 8) look.attributes |= A_BOLD;
  } else {
    if (foreground == 8) look.attributes |= A_DIM;
    if (foreground > 8) look.attributes |= A_BOLD;
    if (background != 0) look.attributes |= A_REVERSE;
  }
  if (attribute & 0x80) look.attributes |= A_BLINK;
  return look;
}

void TerminalPresenter::drawCell(int row, int column, console::Cell cell) {
  markDirty();
  if (!active_ || tooSmall_) return;
  const Look look = lookOf(cell.attribute);
  const attr_t attributes = look.attributes;
  const int pair = coloursAvailable_ ? colourPair(look.foreground, look.background) : 0;
  if (utf8_) {
    wchar_t text[2] = {static_cast<wchar_t>(cp437CodePoint(cell.code)), 0};
    cchar_t c;
    setcchar(&c, text, attributes, static_cast<short>(pair), nullptr);
    mvwadd_wch(stdscr, row - 1, column - 1, &c);
  } else {
    mvwaddch(stdscr, row - 1, column - 1,
             static_cast<chtype>(static_cast<unsigned char>(cp437Ascii(cell.code))) | attributes |
                 static_cast<chtype>(COLOR_PAIR(pair)));
  }
}

void TerminalPresenter::showCells(int row, int column, const console::Cell* cells, int count) {
  for (int i = console::cellIndex(row, column), end = i + count; i < end; ++i, ++cells) {
    console::Cell& shown = cells_[static_cast<size_t>(i)];
    if (shown == *cells) continue;
    shown = *cells;
    drawCell(row, i % console::screenColumns + 1, *cells);
  }
}

void TerminalPresenter::redrawAll() {
  werase(stdscr);
  if (tooSmall_) {
    mvwaddnstr(stdscr, 0, 0, resizeMessage, COLS);
  } else {
    for (int r = 1; r <= console::screenRows; ++r) {
      for (int c = 1; c <= console::screenColumns; ++c)
        drawCell(r, c, cells_[static_cast<size_t>(console::cellIndex(r, c))]);
    }
  }
  markDirty();
}

void TerminalPresenter::showCursor(int row, int column) {
  if (row == cursorRow_ && column == cursorColumn_) return;
  Presenter::showCursor(row, column);
  markDirty();
}

void TerminalPresenter::markDirty() {
  if (!dirty_) firstChange_ = std::chrono::steady_clock::now();
  dirty_ = true;
}

std::chrono::steady_clock::duration TerminalPresenter::present() {
  // A change waits this long for the ones that follow it, so that a burst goes out as one
  // update: the eye cannot tell the delay, the line can tell the bytes.
  // A change after a quiet spell (a clock's tick, a key's page) goes out at once, so that it
  // costs no second wake-up.
  constexpr auto burst = std::chrono::milliseconds(15);
  if (!dirty_) return std::chrono::steady_clock::duration::max();
  const auto now = std::chrono::steady_clock::now();
  const auto held = now - firstChange_;
  if (held < burst && firstChange_ - lastSent_ < burst) return burst - held;
  flush();
  lastSent_ = now;
  return std::chrono::steady_clock::duration::max();
}

void TerminalPresenter::flush() {
  if (!active_ || suspended_ || !dirty_) return;
  if (tooSmall_) {
    wmove(stdscr, 0, 0);
  } else {
    wmove(stdscr, cursorRow_ - 1, (cursorColumn_ > 80 ? 80 : cursorColumn_) - 1);
  }
  wrefresh(stdscr);
  dirty_ = false;
}

void TerminalPresenter::bell() {
  flush();
  if (active_ && !suspended_) beep();
}

void TerminalPresenter::suspend() {
  if (!active_ || suspended_) return;
  flush();
  endwin();
  suspended_ = true;
}

void TerminalPresenter::resume() {
  if (!active_ || !suspended_) return;
  suspended_ = false;
  // The first refresh after endwin takes the terminal again; everything is sent anew.
  clearok(curscr, TRUE);
  markDirty();
  resized();
}

void TerminalPresenter::resized() {
  if (!active_ || suspended_) return;
  int rows = LINES, columns = COLS;
  if (windowSize(rows, columns)) resizeterm(rows, columns);
  tooSmall_ = LINES < console::screenRows || COLS < console::screenColumns;
  redrawAll();
  clearok(curscr, TRUE);
  flush();
}

// Grey on black, the ordinary text, is left in the terminal's own colours; every other
// attribute gets the look that drawCell gives it.
std::string TerminalPresenter::styleOf(console::Byte attribute) const {
  const Look look = lookOf(attribute);
  std::string style;
  if ((attribute & 0x7f) != 0x07) {
    if (coloursAvailable_) {
      style += capability("setaf", look.foreground);
      if (look.background != COLOR_BLACK) style += capability("setab", look.background);
    }
    if (look.attributes & A_BOLD) style += capability("bold");
    if (look.attributes & A_DIM) style += capability("dim");
    if (look.attributes & A_REVERSE) style += capability("rev");
  }
  if (look.attributes & A_BLINK) style += capability("blink");
  return style;
}

std::string TerminalPresenter::farewell() const {
  // Leaving curses goes back to the screen the shell had; the program's last screen follows
  // there as text, so it stays readable above the prompt.
  if (alternateScreen_) {
    // A blank screen is the program's own clearing (ramscope's end): the shell's text goes too,
    // and the prompt comes where the cursor was, as on DOS.
    const std::string clear = transcriptRows(cells_, 1) == 0 ? capability("clear") : "";
    return clear + screenTranscript(
                       cells_, cursorRow_, utf8_, [this](console::Byte a) { return styleOf(a); },
                       capability("sgr0"));
  }
  // Without an alternate screen it is still on the terminal as drawn, and curses has left the
  // cursor in the bottom row: the prompt belongs where the program left the cursor, below the
  // last row that it wrote.
  if (suspended_) return std::string();
  const int row = transcriptRows(cells_, cursorRow_) + 1;  // from 1
  if (row <= LINES) return capability("cup", row - 1, 0);
  return capability("cup", LINES - 1, 0) + "\n";
}

// The final text is what the terminal last showed (a signal may end the program between
// changes and their showing), not `screen`.
bool TerminalPresenter::finish(const ScreenCells&) {
  if (!active_) return true;
  flush();
  // Made while curses still has the terminal's description.
  const std::string after = farewell();
  if (!suspended_) endwin();
  active_ = false;
  tcsetattr(STDOUT_FILENO, TCSADRAIN, &original_);
  signals::clearEmergencyRestore(STDOUT_FILENO);
  if (screen_ != nullptr) {
    delscreen(screen_);
    screen_ = nullptr;
  }
  return writeOut(after);
}

}  // namespace hosted
