// The presenter when stdout is a terminal: ncursesw draws the 80 x 25 screen at the terminal's
// top-left corner in the DOS colours, code page 437 as Unicode glyphs (ASCII stand-ins when the
// locale is not UTF-8). Cells are sent only at key polls, the bell and the end.
#pragma once

#include <chrono>

#include <termios.h>

#include <memory>
#include <string>

#include "platform/hosted/terminal/presenter.h"

struct screen;  // curses' SCREEN

namespace hosted {

class TerminalPresenter final : public Presenter {
 public:
  // Takes the terminal over. Null, with a one-line message in `error`, when the terminal is
  // smaller than 80 x 25 or cannot be driven; nothing has been drawn then.
  static std::unique_ptr<TerminalPresenter> open(const char* programName, bool utf8,
                                                 std::string& error);
  ~TerminalPresenter() override;

  void showCursor(int row, int column) override;
  void bell() override;
  void flush() override;
  std::chrono::steady_clock::duration present() override;
  void suspend() override;
  void resume() override;
  void resized() override;
  // Leaves curses, puts the terminal's modes back and leaves the final screen readable, in its
  // colours, with the cursor where the program left it.
  bool finish(const ScreenCells& screen) override;
  void showCells(int row, int column, const console::Cell* cells, int count) override;

 private:
  // How the terminal shows a cell attribute: the one rule for the live screen (drawCell) and
  // the final text (styleOf). Terminal colour numbers, with colours; curses attributes.
  struct Look {
    short foreground = 7;
    short background = 0;
    unsigned attributes = 0;
  };
  Look lookOf(console::Byte attribute) const;
  void drawCell(int row, int column, console::Cell cell);
  // Notes that something waits to be sent (and since when).
  void markDirty();
  TerminalPresenter(bool utf8) : utf8_(utf8) {}
  void redrawAll();
  int colourPair(short foreground, short background);
  // The bytes that show an attribute as drawCell does ("" for grey on black).
  std::string styleOf(console::Byte attribute) const;
  // What finish writes once curses has let go: the final screen again on a terminal with an
  // alternate screen, or the move below it on one without.
  std::string farewell() const;

  ScreenCells cells_{};  // as last shown, for redrawing and for the final text
  bool utf8_;
  bool active_ = false;
  bool suspended_ = false;  // the terminal given back (Ctrl+Z) and not yet taken again
  bool tooSmall_ = false;
  bool dirty_ = true;
  std::chrono::steady_clock::time_point firstChange_{};  // of the changes not yet sent
  std::chrono::steady_clock::time_point lastSent_{};     // when changes last went out
  bool alternateScreen_ = false;
  bool coloursAvailable_ = false;
  bool sixteenColours_ = false;
  int nextPair_ = 1;
  short pairs_[16][8] = {};
  struct termios original_ {};
  ::screen* screen_ = nullptr;
};

}  // namespace hosted
