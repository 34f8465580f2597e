// The presenter when stdout is not a terminal: nothing is drawn live, so it does nothing with
// the cells it is shown; at the end the console's cells go to stdout as the 25-line dump. The
// bell goes nowhere.
#pragma once

#include "platform/hosted/terminal/presenter.h"

namespace hosted {

class HeadlessPresenter final : public Presenter {
 public:
  void showCells(int, int, const console::Cell*, int) override {}
  bool finish(const ScreenCells& screen) override;
};

}  // namespace hosted
