/*
 * Cuts, builds and overwrites counted texts, formats the clock and runs the pseudo-random
 * sequence. Arguments are checked before any bytes are touched, and errors go through the console,
 * because a Text that is full only refuses to grow. Slices are clamped to their source and then
 * built in one shared helper. The random state lives in the console: seeding replaces it, and each
 * draw advances it.
 */
#include "console/text.h"

#include <bit>
#include <cstdint>

#include "console/runtime.h"

namespace console {

namespace {

constexpr int32_t hundredthsPerDay = 8640000;
constexpr int32_t secondsPerDay = 86400;

// A text of `count` bytes from `bytes`; longer than a text can be is "Out of string space".
Text textOf(Console& con, const char* bytes, long count) {
  // Append refuses an oversized run as a whole, so without this check the result would silently be
  // empty.
  if (count > Text::capacity) raiseError(con, ErrorCode::OutOfStringSpace);
  Text out;
  out.append(TextView(bytes, static_cast<size_t>(count)));
  return out;
}

void requireNotNegative(Console& con, long n) {
  if (n < 0) raiseError(con, ErrorCode::IllegalFunctionCall);
}

// Signed, so that comparisons with int counts and the subtractions in the slicing code do not turn
// unsigned.
long lengthOf(TextView text) {
  return static_cast<long>(text.size());
}

// Needs n in 0..99; 100 would give ':' as its first character.
void pushTwoDigits(Text& out, int32_t n) {
  out.push(static_cast<Byte>('0' + n / 10));
  out.push(static_cast<Byte>('0' + n % 10));
}

// Mixes the seed's bits so that near seeds start far apart in the sequence.
uint32_t mix(uint32_t x) {
  // Each step is reversible modulo 2^32 (the multipliers are odd), so different inputs never meet
  // in one state; 0 stays 0.
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return x;
}

}  // namespace

Text charText(Console& con, int code) {
  if (code < 0 || code > 255) raiseError(con, ErrorCode::IllegalFunctionCall);
  Text out;
  out.push(static_cast<Byte>(code));
  return out;
}

int charCode(Console& con, TextView text) {
  if (text.empty()) raiseError(con, ErrorCode::IllegalFunctionCall);
  // Through Byte, since a plain char may be signed and code 200 would come out as -56.
  return static_cast<Byte>(text[0]);
}

int textLength(TextView text) {
  return static_cast<int>(text.size());
}

Text leftText(Console& con, TextView text, int n) {
  requireNotNegative(con, n);
  const long count = n < lengthOf(text) ? n : lengthOf(text);
  return textOf(con, text.data(), count);
}

Text rightText(Console& con, TextView text, int n) {
  requireNotNegative(con, n);
  const long count = n < lengthOf(text) ? n : lengthOf(text);
  return textOf(con, text.data() + (lengthOf(text) - count), count);
}

Text midText(Console& con, TextView text, int start, int n) {
  if (start < 1) raiseError(con, ErrorCode::IllegalFunctionCall);
  requireNotNegative(con, n);
  if (start > lengthOf(text)) return Text{};
  // Counts the character at start itself: "hello" from 4 has 2 left, so asking for 9 gives "lo".
  const long left = lengthOf(text) - (start - 1);
  const long count = n < left ? n : left;
  return textOf(con, text.data() + (start - 1), count);
}

void replaceText(Console& con, Text& dest, int start, int n, TextView source) {
  // A start beyond the end is an error here, whereas midText answers it with an empty text.
  if (start < 1 || start > dest.length()) raiseError(con, ErrorCode::IllegalFunctionCall);
  requireNotNegative(con, n);
  long count = n;
  if (lengthOf(source) < count) count = lengthOf(source);
  // The smallest of n, the source length and the room from start wins: 5 characters, start 4 and a
  // source of 3 change just 2.
  if (dest.length() - (start - 1) < count) count = dest.length() - (start - 1);
  for (long i = 0; i < count; ++i) {
    dest.set(static_cast<int>(start - 1 + i), static_cast<Byte>(source[static_cast<size_t>(i)]));
  }
}

Text spaces(Console& con, int n) {
  requireNotNegative(con, n);
  // The loop ignores push's result, so 300 would otherwise quietly give 255 blanks.
  if (n > Text::capacity) raiseError(con, ErrorCode::OutOfStringSpace);
  Text out;
  for (int i = 0; i < n; ++i)
    out.push(' ');
  return out;
}

Text fieldText(Console& con, const Byte* bytes, int n) {
  requireNotNegative(con, n);
  return textOf(con, reinterpret_cast<const char*>(bytes), n);
}

bool textEqual(TextView a, TextView b) {
  return a == b;
}

Text timeOfDayText(Console& con) {
  int32_t now = con.platform.clock.hundredthsSinceMidnight() % hundredthsPerDay;
  // The remainder keeps the sign of a negative reading; -1 becomes 8639999, the last hundredth of
  // the day.
  if (now < 0) now += hundredthsPerDay;
  int32_t seconds = now / 100 + (now % 100 >= 50 ? 1 : 0);
  // Rounding up from 23:59:59.50 gives midnight, as the clock does a moment later.
  seconds %= secondsPerDay;
  Text out;
  pushTwoDigits(out, seconds / 3600);
  out.push(':');
  pushTwoDigits(out, seconds / 60 % 60);
  out.push(':');
  pushTwoDigits(out, seconds % 60);
  return out;
}

void seedRandom(Console& con, double seed) {
  const uint64_t bits = std::bit_cast<uint64_t>(seed + 0.0);  // -0 seeds as 0
  // Both halves are folded in because small whole seeds such as 1 and 2 differ only in the upper
  // one.
  con.randomState = mix(static_cast<uint32_t>(bits) ^ static_cast<uint32_t>(bits >> 32));
}

float randomFraction(Console& con) {
  // A full-period 32-bit linear congruential step; its top 24 bits make an exact single.
  con.randomState = con.randomState * 1664525u + 1013904223u;
  // At most 16777215/16777216, so the result stays below 1; converting all 32 bits could round up
  // to it.
  return static_cast<float>(con.randomState >> 8) * (1.0f / 16777216.0f);
}

}  // namespace console
