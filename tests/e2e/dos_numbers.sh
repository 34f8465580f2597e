#!/usr/bin/env bash
# The programs' number work on DOS equals the hosted build's, line by line (number_checks.h):
# the DOS build computes its floating point in software and the 386 has no 64-bit division, so
# it could round or divide differently where the hosted one does not.
. "$(dirname "$0")/dos_lib.bash" "$@"
need_dos
rounds=3000
cp "$dos_tests/NUMBERS.COM" "$drive/"
"$build/tests/numbers_hosted" "$work/hosted.txt" "$rounds" || fail "the hosted checks"
echo "C:\\NUMBERS.COM C:\\OUT\\NUMBERS.TXT $rounds" > "$work/steps.bat"
dosbox_run || fail "the DOSBox run"
echo "dosbox run: $dosbox_seconds s for $rounds rounds"
if cmp -s "$work/hosted.txt" "$drive/OUT/NUMBERS.TXT"; then
  pass
else
  fail "the DOS results equal the hosted ones ($(wc -l < "$work/hosted.txt") lines)"
  diff <(tr -d '\r' < "$work/hosted.txt") <(tr -d '\r' < "$drive/OUT/NUMBERS.TXT") | head -20
fi
finish dos_numbers
