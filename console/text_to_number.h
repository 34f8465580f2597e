// Decimal text to a number.
#pragma once

#include "console/text_value.h"

namespace console {

// The decimal number at the start of the text (blanks skipped), 0 when there is none: the
// nearest double, correctly rounded.
double textToNumber(TextView text);

}  // namespace console
