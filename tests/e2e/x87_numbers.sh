#!/usr/bin/env bash
# The programs' number work on this machine's own x87, computing as the DOS programs do (32-bit
# mode, 53-bit precision, -ffloat-store), equals the hosted build's line by line over the whole
# range of singles and doubles (number_checks.h). DOSBox's x87 has no extended precision, so the
# double rounding that a 64-bit precision would cause shows only on a real one.
. "$(dirname "$0")/e2e_lib.bash" "$@"
[ -x "$build/tests/numbers_x87" ] || {
  echo "no numbers_x87 (no 32-bit programs here, or a sanitizer build)"
  exit 77
}
rounds=100000
"$build/tests/numbers_hosted" "$work/hosted.txt" $rounds || fail "the hosted checks"
"$build/tests/numbers_x87" "$work/x87.txt" $rounds || fail "the x87 checks"
if cmp -s "$work/hosted.txt" "$work/x87.txt"; then
  pass
else
  fail "the x87 results equal the hosted ones ($(wc -l < "$work/hosted.txt") lines)"
  diff "$work/hosted.txt" "$work/x87.txt" | head -20
fi
finish x87_numbers
