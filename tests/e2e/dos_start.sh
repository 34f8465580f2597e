#!/usr/bin/env bash
# The DOS programs' start-up code: the processor check and the memory check. Everything from
# _start to startupChecked (both checks and the refusal that prints their messages) must run
# on an 8086: disassembled from the linked programs it holds no instruction of a 186, 286 or
# 386 (the checker first finds them in a sample). In DOSBox, which emulates no processor older
# than a 386: the test finds a 386 or later on every processor type DOSBox offers; CPUKIND.COM
# runs the test's second half on FLAGS readings forced to those of an 8086, a 286 and a 386
# (also in virtual 8086 mode); and copies of the programs whose test is patched to answer
# "8086" or "286" refuse with the message on standard error (the screen shows it, broken
# between words in a 40-column mode; standard output stays empty), exit code 1, the screen
# otherwise as it was and no file made, while the unpatched program runs. RUNWITH.COM starts
# the programs with less than 64 KB free: the memory refusal, the same way.
. "$(dirname "$0")/dos_lib.bash" "$@"
[ -f "$dos/DRIFTLOG.COM.elf" ] || {
  echo "no DOS programs in $dos (g++ -m16 does not work here)"
  exit 77
}

# not_8086 FILE [FROM TO]: the instructions of FILE's code (between the addresses FROM and TO,
# hex) that an 8086 does not have: an operand- or address-size prefix, FS or GS, a two-byte
# opcode (0Fh, POP CS on an 8086), and the 186's PUSHA, POPA, BOUND, PUSH and IMUL with an
# immediate, INS, OUTS, the shifts by an immediate count, ENTER and LEAVE.
not_8086() {
  local range=()
  [ $# -eq 3 ] && range=(--start-address=0x"$2" --stop-address=0x"$3")
  objdump -d -M i8086 "${range[@]}" "$1" | awk -F'\t' 'NF >= 3 {
    n = split($2, byte, " "); i = 1
    # Segment overrides, LOCK and the repeat prefixes are the 8086s own.
    while (i < n && byte[i] ~ /^(26|2e|36|3e|f0|f2|f3)$/) ++i
    b = byte[i]
    if (b == "0f" || b ~ /^6[0-9a-f]$/ || b ~ /^c[0189]$/) print $1 "\t" $3
  }'
}
printf '.code16\ncld\nmovw 2, %%ax\npusha\nshlw $4, %%ax\npushw $1\nmovzwl %%sp, %%esp\nmovw %%fs:(%%bx), %%ax\njb .+300\nleave\nrep stosb\n' > "$work/sample.s"
as --32 -o "$work/sample.o" "$work/sample.s"
same "the sample's non-8086 instructions are found" 7 "$(not_8086 "$work/sample.o" | wc -l)"

address() { nm "$1" | awk -v name="$2" '$3 == name { print $1 }'; }
for elf in "$dos"/DRIFTLOG.COM.elf "$dos"/RAMSCOPE.COM.elf "$dos_tests"/CPUKIND.COM.elf; do
  start=$(address "$elf" _start) checked=$(address "$elf" startupChecked)
  same "${elf#"$dos"/}: _start at 100h" 00000100 "$start"
  check "${elf#"$dos"/}: startupChecked lies behind the refusal" test $((16#$checked)) -gt $((16#$(address "$elf" refuseToRun)))
  same "${elf#"$dos"/}: only 8086 instructions up to startupChecked" "" "$(not_8086 "$elf" "$start" "$checked")"
  # The code up to there is what is at the start of the .COM file.
  size=$((16#$checked - 0x100))
  check "${elf#"$dos"/}: the .COM file starts with that code" cmp -s -n "$size" "${elf%.elf}" \
    <(objcopy -O binary --only-section=.text "$elf" /dev/stdout)
done
# The checker sees the 386 code right behind the check.
check "the 386 code behind startupChecked is seen" test -n "$(not_8086 "$dos/DRIFTLOG.COM.elf" \
  "$(address "$dos/DRIFTLOG.COM.elf" startupChecked)" 300)"

command -v dosbox > /dev/null || {
  echo "dosbox is missing: the runs are skipped"
  finish dos_start
  exit
}
cp "$dos/DRIFTLOG.COM" "$dos/RAMSCOPE.COM" "$dos_tests"/{CPUKIND,SCRCOPY,VIDMODE,RUNWITH}.COM "$drive/"
# patched NAME PROGRAM KIND: a copy of PROGRAM whose processorKind answers KIND at once
# (MOV AL, KIND; RET).
patched() {
  local at
  at=$((16#$(address "$dos/$2.COM.elf" processorKind) - 0x100))
  cp "$dos/$2.COM" "$drive/$1.COM"
  printf "\\xb0\\x$3\\xc3" | dd of="$drive/$1.COM" bs=1 seek="$at" conv=notrunc status=none
}
patched DL8086 DRIFTLOG 00
patched DL286 DRIFTLOG 02
patched RS286 RAMSCOPE 02
mkdir -p "$drive/LOG"
echo "1993-05-17 14:03:22.45 killed" | "$build/logwrite" - "$drive/LOG/DRIFTFIX.LOG"
cp "$drive/LOG/DRIFTFIX.LOG" "$work/log.orig"

# FLAGS readings (after writing zeros to bits 12-15, after writing ones) and the kind.
forced=(
  "F002 F002 0" "F202 F202 0" "F046 F046 0"          # an 8086 or 8088: bits 12-15 stay set
  "0002 0002 2" "0202 0202 2" "0046 0046 2"          # a 286: they stay clear
  "0002 7002 3" "0202 7202 3" "0002 4002 3" "0002 3002 3" # a 386: NT and IOPL take them
  "3202 7202 3"                                      # virtual 8086 mode: IOPL 3 stays
)
# PROGRAM:MODE, PROGRAM:MODE:PARAGRAPHS for a run with that much memory (RUNWITH.COM).
runs=(DL8086:03 DL286:03 RS286:03 DL286:01 DRIFTLOG:03 DRIFTLOG:03:0C00 RAMSCOPE:03:0FF0 DRIFTLOG:01:0C00)
cp "$dos_tests/KEYS.COM" "$drive/"
{
  echo "cls"
  n=0
  for entry in "${forced[@]}"; do
    n=$((n + 1))
    echo "C:\\CPUKIND.COM ${entry% *} > C:\\OUT\\FORCED$n.TXT"
  done
  echo "C:\\CPUKIND.COM > C:\\OUT\\REAL.TXT"
  # The refusals, from a screen that holds one line; standard output redirected. The
  # unpatched viewer gets its Esc first.
  n=0
  for run in "${runs[@]}"; do
    n=$((n + 1))
    IFS=: read -r name mode paragraphs <<< "$run"
    command="C:\\$name.COM"
    [ -n "$paragraphs" ] && command="C:\\RUNWITH.COM C:\\OUT\\RUN$n.RUN $paragraphs $command"
    cat << BAT
cd \\LOG
C:\\VIDMODE.COM $mode
echo before
C:\\SCRCOPY.COM C:\\OUT\\RUN$n.BEF
$([ "$run" = DRIFTLOG:03 ] && echo "C:\\KEYS.COM $(key_words Esc)")
$command > C:\\OUT\\RUN$n.OUT
if errorlevel 1 echo refused > C:\\OUT\\RUN$n.RC
C:\\SCRCOPY.COM C:\\OUT\\RUN$n.SCR
BAT
  done
  echo "C:\\VIDMODE.COM 03"
} > "$work/steps.bat"
dosbox_run || fail "the DOSBox run"

n=0
for entry in "${forced[@]}"; do
  n=$((n + 1))
  same "FLAGS readings ${entry% *}: kind" "${entry##* }" "$(tr -d '\r' < "$drive/OUT/FORCED$n.TXT")"
done
same "DOSBox's processor (auto): a 386 or later" 3 "$(tr -d '\r' < "$drive/OUT/REAL.TXT")"
# Each processor type that DOSBox emulates.
echo "C:\\CPUKIND.COM > C:\\OUT\\REAL.TXT" > "$work/steps.bat"
for dosbox_cputype in 386 386_slow 386_prefetch 486_slow pentium_slow; do
  rm -f "$drive/OUT/REAL.TXT"
  dosbox_run || fail "the DOSBox run ($dosbox_cputype)"
  same "DOSBox's processor ($dosbox_cputype): a 386 or later" 3 "$(tr -d '\r' < "$drive/OUT/REAL.TXT")"
done

# text_rows FILE [COLUMNS]: the rows of a screen copy that hold text.
text_rows() { screen_text "$@" | sed '/^$/d'; }
processor="** This program needs a 386 or later processor. **"
memory="** Not enough memory: this program needs 64 KB. **"
for n in 1 2 3 6 7; do
  name=${runs[n - 1]} tag=$([[ $name = R* ]] && echo Ramscope || echo Driftlog)
  message=$([ $n -ge 6 ] && echo "$memory" || echo "$processor")
  same "$name: the message on the screen" "before"$'\n'"$tag: $message" "$(text_rows "$drive/OUT/RUN$n.SCR" 80)"
  same "$name: nothing on standard output" "" "$(cat "$drive/OUT/RUN$n.OUT")"
  if [ $n -ge 6 ]; then
    same "$name: exit code 1" "exit 1 bells 0" "$(tr -d '\r' < "$drive/OUT/RUN$n.RUN")"
  else
    same "$name: exit code 1" refused "$(tr -d '\r ' < "$drive/OUT/RUN$n.RC")"
  fi
  # The screen as it was but for the message's row, the cursor on the row below it.
  same "$name: the rest of the screen unchanged" "" "$(screen_diff "$drive/OUT/RUN$n.BEF" "$drive/OUT/RUN$n.SCR" |
    grep -v '^row 2 ' | grep -v '^cursor row: 2 / 3$')"
done
same "40 columns: the message broken between words" \
  "before"$'\n'"Driftlog: ** This program needs a 386"$'\n'"or later processor. **" \
  "$(text_rows "$drive/OUT/RUN4.SCR" 40)"
same "40 columns: nothing on standard output" "" "$(cat "$drive/OUT/RUN4.OUT")"
same "40 columns, little memory: the message broken between words" \
  "before"$'\n'"Driftlog: ** Not enough memory: this"$'\n'"program needs 64 KB. **" \
  "$(text_rows "$drive/OUT/RUN8.SCR" 40)"
same "the unpatched viewer: exit code 0" "" "$(cat "$drive/OUT/RUN5.RC" 2> /dev/null)"
check "the unpatched viewer draws its screen" grep -q "Killed" <(text_rows "$drive/OUT/RUN5.SCR" 80)
same "no file made" "DRIFTFIX.LOG" "$(ls "$drive/LOG")"
check "the log unchanged" cmp -s "$work/log.orig" "$drive/LOG/DRIFTFIX.LOG"
finish dos_start
