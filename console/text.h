// Text, time and random helpers.
#pragma once

#include "console/console.h"

namespace console {

Text charText(Console& con, int code);
int charCode(Console& con, TextView text);
int textLength(TextView text);
Text leftText(Console& con, TextView text, int n);
Text rightText(Console& con, TextView text, int n);
Text midText(Console& con, TextView text, int start, int n);
void replaceText(Console& con, Text& dest, int start, int n, TextView source);
Text spaces(Console& con, int n);
Text fieldText(Console& con, const Byte* bytes, int n);
bool textEqual(TextView a, TextView b);

// hh:mm:ss from the platform clock, the seconds rounded from the hundredths.
Text timeText(Console& con);
void seedRandom(Console& con, double seed);
// The next value of the pseudo-random sequence, in [0, 1).
float randomFraction(Console& con);

}  // namespace console
