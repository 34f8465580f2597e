#include "platform/hosted/headless.h"

#include "platform/hosted/screen_text.h"

namespace hosted {

bool HeadlessPresenter::finish() {
  return writeOut(screenDump(cells_));
}

}  // namespace hosted
