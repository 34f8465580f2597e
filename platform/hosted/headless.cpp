#include "platform/hosted/headless.h"

#include <cstdio>
#include <string>

#include "platform/hosted/screen_text.h"

namespace hosted {

void HeadlessPresenter::finish() {
  std::string dump = screenDump(cells_);
  std::fwrite(dump.data(), 1, dump.size(), stdout);
  std::fflush(stdout);
}

}  // namespace hosted
