#!/usr/bin/env bash
# The stack of the DOS programs at its deepest: the stack-report builds (build/dos/stack/, the
# same objects but for a program end that writes "stack: N of M bytes never used") run their
# deepest paths in DOSBox: paging a long log and a log of random records, the missing log (the
# error trap), RAMSCOPE.COM's no-RTC end, and RAMSIM.COM (the viewer on simulated RAMs) through
# its live grid, both RAMs and the switch. Each must leave at least 8 KB never used.
. "$(dirname "$0")/dos_lib.bash" "$@"
need_dos
logwrite=$build/logwrite
stack=$dos/stack
cp "$stack"/{DRIFTLOG,RAMSCOPE,RAMSIM}.COM "$dos_tests"/{KEYS,SCRCOPY}.COM "$drive/"
mkdir -p "$drive/LONG" "$drive/RANDOM" "$drive/NOLOG"
"$logwrite" --repeat 1000 "$source_dir/examples/DRIFTFIX.txt" "$drive/LONG/DRIFTFIX.LOG"
python3 -c '
import random, sys
rng = random.Random(7)
sys.stdout.write("".join("raw %s\n" % bytes([rng.getrandbits(8) if i != 8 else rng.randint(0, 7)
    for i in range(27)]).hex() for _ in range(300)))' | "$logwrite" - "$drive/RANDOM/DRIFTFIX.LOG"

runs=(
  "LONG|DRIFTLOG|PgUp PgUp PgUp PgUp PgUp PgUp PgUp Home PgDn PgDn Down Down Up End Esc"
  "RANDOM|DRIFTLOG|Home PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn Esc"
  "NOLOG|DRIFTLOG|"
  "NOLOG|RAMSCOPE|"
  "NOLOG|RAMSIM|Char:32 Char:32 Esc"
)
: > "$work/steps.bat"
n=0
for run in "${runs[@]}"; do
  IFS='|' read -r dir program keys <<< "$run"
  n=$((n + 1))
  # shellcheck disable=SC2086
  cat >> "$work/steps.bat" << BAT
cd \\$dir
cls
C:\\KEYS.COM $(key_words $keys)
C:\\$program.COM > C:\\OUT\\STACK$n.TXT
C:\\SCRCOPY.COM C:\\OUT\\STACK$n.SCR
BAT
done
dosbox_run || fail "the DOSBox run"

n=0
for run in "${runs[@]}"; do
  IFS='|' read -r dir program keys <<< "$run"
  n=$((n + 1))
  line=$(tr -d '\r\a' < "$drive/OUT/STACK$n.TXT")
  if [[ $line =~ stack:\ +([0-9]+)\ of\ +([0-9]+)\ bytes ]]; then
    free=$((10#${BASH_REMATCH[1]}))  # (the report pads with zeros, which is not octal)
    size=$((10#${BASH_REMATCH[2]}))
    echo "stack of $program.COM ($dir${keys:+, $keys}): $((size - free)) of $size bytes used, $free never used"
    check "$program.COM ($dir) leaves at least 8 KB of stack" test "$free" -ge 8192
  else
    fail "$program.COM ($dir): no stack report, got: $line"
  fi
done

finish dos_stack
