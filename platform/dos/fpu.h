// The floating-point unit: the programs compute in single and double precision on the x87.
#pragma once

namespace dos {

// True when a math coprocessor answers (fninit, then its status and control words).
bool fpuPresent();

// Sets the x87 to round every result to the 53 bits of a double (round to nearest, every
// exception masked, as on the host). At the x87's own 64 bits a double result would be rounded
// twice, once to 64 and once to 53 bits on the store, and could end one unit off; a single
// result rounded from 53 bits is still the correctly rounded single.
void setDoublePrecision();

// Back to the x87's own start state (fninit: 64-bit precision), for the programs run after ours.
void resetFpu();

}  // namespace dos
