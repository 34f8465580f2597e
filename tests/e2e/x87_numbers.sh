#!/usr/bin/env bash
# The programs' number work computed as the DOS programs compute it, without the x87: 32-bit
# code with the floating point in software (-msoft-float and the DOS runtime's own routines),
# on this machine's processor. It equals the hosted build's (SSE2) line by line over the whole
# range of singles and doubles (number_checks.h).
. "$(dirname "$0")/e2e_lib.bash" "$@"
[ -x "$build/tests/numbers_soft" ] || {
  echo "no numbers_soft (no 32-bit programs here, or a sanitizer build)"
  exit 77
}
rounds=100000
"$build/tests/numbers_hosted" "$work/hosted.txt" $rounds || fail "the hosted checks"
"$build/tests/numbers_soft" "$work/soft.txt" $rounds || fail "the software checks"
if cmp -s "$work/hosted.txt" "$work/soft.txt"; then
  pass
else
  fail "the software results equal the hosted ones ($(wc -l < "$work/hosted.txt") lines)"
  diff "$work/hosted.txt" "$work/soft.txt" | head -20
fi
finish x87_numbers
