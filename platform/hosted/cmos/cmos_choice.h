// What answers on the CMOS ports, as RAMSCOPE_CMOS names it.
#pragma once

#include <optional>
#include <string_view>

namespace hosted {

enum class CmosChoice { At128Mca, At128, At64, At64Mca, Mca, None, Hardware };

inline constexpr const char* acceptedCmosValues = "at128+mca, at128, at64, at64+mca, mca, none, hw";

// The choice named by a RAMSCOPE_CMOS value; unset (nullptr) or empty is at128+mca. Nothing
// for a value that names no choice.
std::optional<CmosChoice> parseCmosChoice(const char* value);
std::string_view cmosChoiceName(CmosChoice choice);

}  // namespace hosted
