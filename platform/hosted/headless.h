// The presenter when stdout is not a terminal: nothing is drawn live; at the end the final
// screen goes to stdout as the 25-line dump. The bell goes nowhere.
#pragma once

#include "platform/hosted/presenter.h"

namespace hosted {

class HeadlessPresenter final : public Presenter {
 public:
  bool finish() override;

 protected:
  void drawCell(int, int, console::Cell) override {}
};

}  // namespace hosted
