/*
 * Converts the final screen to a dump and returns writeOut's result unchanged.
 */
#include "platform/hosted/headless.h"

#include "platform/hosted/screen_text.h"

namespace hosted {

bool HeadlessPresenter::finish(const ScreenCells& screen) {
  return writeOut(screenDump(screen));
}

}  // namespace hosted
