// What both programs' banners carry behind "Driftlog: Version " or "Ramscope: Version ": the
// version and the maker notice. The build takes the version from here too.
#pragma once

#include "console/console.h"

namespace console {

inline constexpr TextView versionText = "2.58";
// 57 characters, beginning with a blank, so that a banner is 79 columns.
inline constexpr TextView makerNotice = " (C) The Driftfix utilities authors. All rights reserved.";
static_assert(makerNotice.size() == 57 && makerNotice[0] == ' ');

}  // namespace console
