// Driftlog, the viewer of DRIFTFIX.LOG: the program run and its constant texts.
#pragma once

#include "console/banner.h"
#include "console/console.h"

namespace driftlog {

inline constexpr console::TextView bannerHead = "Driftlog: Version ";
using console::makerNotice;
using console::versionText;
inline constexpr console::TextView logFileName = "driftfix.log";
inline constexpr console::TextView missingLogMessage =
    "Driftlog: ** DRIFTFIX.LOG is not in the current directory. **";
inline constexpr console::TextView keyPrompt =
    "Driftlog: ** Press Up, Down, PgUp, PgDn, Home, or End, or ESCape to exit. **";

static_assert(bannerHead.size() + versionText.size() + makerNotice.size() == 79);
static_assert(missingLogMessage.size() == 61 && keyPrompt.size() == 76);

// The whole program run: banner, the log test, the last page, the key loop. Never returns.
[[noreturn]] void driftlogMain(console::Console& con);
// The same run, in which the log may grow or shrink while it is shown (the hosted --follow):
// at each wait for a key its length is looked at again.
[[noreturn]] void driftlogFollowing(console::Console& con);

}  // namespace driftlog
