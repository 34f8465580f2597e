#!/usr/bin/env bash
# The console's files on DOS (INT 21h) fail as on the host, each DOS error code mapped to its
# run-time error: a missing file is 53 "File not found", a missing directory 76 "Path not
# found", a directory 75 "Path/File access error"; names match without regard to case; the
# log viewer's open (the file must exist) creates nothing, the other record open creates a
# missing file empty. FILEERR.COM opens a name through the console and tells what happened.
. "$(dirname "$0")/dos_lib.bash" "$@"
need_dos
cp "$dos_tests/FILEERR.COM" "$drive/"
mkdir -p "$drive/SUB/DIR.LOG"
head -c 100 /dev/zero > "$drive/SUB/HUNDRED.LOG"

# HOW NAME|EXPECTED
cases=(
  "R HUNDRED.LOG|ok 100"
  "M hundred.log|ok 100"
  "R MISSING.LOG|53"
  "M MISSING.LOG|53"
  "R NODIR\\X.LOG|76"
  "M NODIR\\X.LOG|76"
  "R DIR.LOG|75"
  "M DIR.LOG|75"
  "C NEW.LOG|ok 0"
  "C HUNDRED.LOG|ok 100"
)
echo "cd \\SUB" > "$work/steps.bat"
n=0
for entry in "${cases[@]}"; do
  n=$((n + 1))
  echo "C:\\FILEERR.COM ${entry%%|*} > C:\\OUT\\FILE$n.TXT" >> "$work/steps.bat"
done
dosbox_run || fail "the DOSBox run"

n=0
for entry in "${cases[@]}"; do
  n=$((n + 1))
  same "${entry%%|*}" "${entry#*|}" "$(tr -d '\r' < "$drive/OUT/FILE$n.TXT")"
done
same "only the created file is new" "DIR.LOG HUNDRED.LOG NEW.LOG" "$(ls "$drive/SUB" | tr '\n' ' ' | sed 's/ $//')"
same "nothing was written" "100 0" "$(stat -c %s "$drive/SUB/HUNDRED.LOG") $(stat -c %s "$drive/SUB/NEW.LOG")"
finish dos_files
