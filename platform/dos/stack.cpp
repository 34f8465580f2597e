/*
 * Measures the stack between bssEnd and stackTop by counting, from the bottom up, the words that
 * still hold STACK_PATTERN.
 */
#include "platform/dos/stack.h"

#include "platform/dos/dos.h"

extern "C" char bssEnd[];
extern "C" char stackTop[];

namespace dos {

uint16_t stackSize() {
  return static_cast<uint16_t>(offsetOf(stackTop) - offsetOf(bssEnd));
}

uint16_t stackNeverUsed() {
  const auto* word = reinterpret_cast<const volatile uint16_t*>(bssEnd);
  const uint16_t words = stackSize() / 2;
  uint16_t n = 0;
  while (n < words && word[n] == STACK_PATTERN)
    ++n;
  return static_cast<uint16_t>(n * 2);
}

void reportStack() {
  char line[] = "stack: ..... of ..... bytes never used\r\n";
  auto put = [&line](int at, uint16_t value) {
    // Digits fill from the right with leading zeros; five places hold any uint16_t, so 1234 at 7
    // becomes 01234.
    for (int i = at + 4; i >= at; --i) {
      line[i] = static_cast<char>('0' + value % 10);
      value /= 10;
    }
  };
  put(7, stackNeverUsed());
  put(16, stackSize());
  writeHandle(1, line, sizeof line - 1);
}

}  // namespace dos
