// Text, time and random helpers.
#pragma once

#include "console/console.h"

namespace console {

// Functions that take a count or position raise "Illegal function call" for a negative one, and
// "Out of string space" for a text longer than a text can be.

// The one-character text of `code` (0..255).
Text charText(Console& con, int code);
// The code of the first character of `text`, which must not be empty.
int charCode(Console& con, TextView text);
// The number of characters in `text`.
int textLength(TextView text);
// The first `n` characters of `text` (all of it when it is shorter).
Text leftText(Console& con, TextView text, int n);
// The last `n` characters of `text` (all of it when it is shorter).
Text rightText(Console& con, TextView text, int n);
// Up to `n` characters of `text` from position `start` (1 or more); empty beyond its end.
Text midText(Console& con, TextView text, int start, int n);
// Overwrites up to `n` characters of `dest` from position `start` with those of `source`,
// never changing the length of `dest`.
void replaceText(Console& con, Text& dest, int start, int n, TextView source);
// A text of `n` blanks.
Text spaces(Console& con, int n);
// The text of the `n` bytes at `bytes` (a record field).
Text fieldText(Console& con, const Byte* bytes, int n);
// Whether the two texts hold the same characters.
bool textEqual(TextView a, TextView b);

// hh:mm:ss from the platform clock, the seconds rounded from the hundredths.
Text timeOfDayText(Console& con);
// Starts the pseudo-random sequence afresh from `seed`; equal seeds give equal sequences.
void seedRandom(Console& con, double seed);
// The next value of the pseudo-random sequence, in [0, 1).
float randomFraction(Console& con);

}  // namespace console
