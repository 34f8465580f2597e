// What answers on the CMOS ports, as RAMSCOPE_CMOS names it.
#pragma once

#include <optional>
#include <string_view>

namespace hosted {

enum class CmosChoice { At128Mca, At128, At64, At64Mca, Mca, None, Hardware };

// The accepted values, comma-separated, for the message that refuses another.
extern const char* const acceptedCmosValues;

// The choice named by a RAMSCOPE_CMOS value; unset (nullptr) or empty is at128+mca. Nothing
// for a value that names no choice.
std::optional<CmosChoice> parseCmosChoice(const char* value);
std::string_view cmosChoiceName(CmosChoice choice);

}  // namespace hosted
