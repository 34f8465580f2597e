/*
 * Writes the final screen out as text and hands back whether that succeeded.
 */
#include "platform/hosted/terminal/headless.h"

#include "platform/hosted/text/output.h"
#include "platform/hosted/text/screen_text.h"

namespace hosted {

bool HeadlessPresenter::finish(const ScreenCells& screen) {
  return writeOut(screenDump(screen));
}

}  // namespace hosted
