#!/usr/bin/env bash
# DRIFTLOG.COM in DOSBox against the hosted viewer: for a table of logs and key sequences (at
# most 15 keys, the BIOS keyboard buffer's size, ending with Esc) the screen DOS is left with,
# every cell's code and attribute and the cursor, equals the hosted program's final screen for
# the same log and keys. Then the missing log (message, the bell through the BIOS, no file
# created), starts from screens that DOS left (the cursor on row 25 scrolls rows 1-24 first),
# video modes that are not 80-column colour text of 25 rows (the refusal on standard error, so
# on the screen), and display page 1. All cases run in one DOSBox session.
. "$(dirname "$0")/dos_lib.bash" "$@"
need_dos
logwrite=$build/logwrite
hosted=$build/tests/hosted_screen
fixtures=$source_dir/tests/fixtures/driftlog
cp "$dos/DRIFTLOG.COM" "$dos_tests"/{KEYS,SCRCOPY,VIDMODE,RUNWITH}.COM "$drive/"
host=$work/host
mkdir -p "$host"

killed() { # N: N one-row records, a minute apart
  local m
  for m in $(seq "$1"); do printf '1993-05-17 %02d:%02d:00.00 killed\n' $((14 + m / 60)) $((m % 60)); done
}
one_record='1993-05-17 14:03:22.45 killed'
# random_records N SEED: records of every kind with random fields over their whole ranges (odd
# time stamps, control codes in names, values whose text overflows its field) and with small
# ones, as raw bytes.
random_records() {
  python3 - "$1" "$2" << 'PY'
import random, sys
n, seed = int(sys.argv[1]), int(sys.argv[2])
rng = random.Random(seed)
for _ in range(n):
    b = bytearray(rng.getrandbits(8) for _ in range(27))
    b[8] = rng.choice([0, 0, 1, 1, 1, 2, 3, 4, 5, 6, rng.getrandbits(8)])
    if b[8] == 0 and rng.random() < 0.8:
        b[15], b[16] = rng.choice([0, 1, 2]), 0
    if rng.random() < 0.5:  # small values, as a real log has them
        for at in (9, 13, 15, 17):
            v = rng.randint(-3000, 3000) & 0xFFFF
            b[at], b[at + 1] = v & 0xFF, v >> 8
        if b[8] == 1:
            v = rng.randint(0, 8640000)
            b[9:13] = v.to_bytes(4, "little")
    print("raw " + b.hex())
PY
}

# make_log NAME RECIPE: the log DRIFTFIX.LOG of case NAME, in its DOS and hosted folders.
make_log() {
  local name=$1 recipe=$2 file=$work/$1.log
  case $recipe in
    none) ;;
    directory) ;;
    bytes:*) echo "$one_record" | "$logwrite" - - | head -c "${recipe#bytes:}" > "$file" ;;
    tail) printf '%s\nbytes ff\n' "$one_record" | "$logwrite" - "$file" ;;
    killed:*) killed "${recipe#killed:}" | "$logwrite" - "$file" ;;
    fullup) { killed 40; echo "1993-05-17 14:41:00.00 enabled c=90"; echo "1993-05-17 14:42:00.00 killed"; } |
      "$logwrite" - "$file" ;;
    mixed) "$logwrite" "$fixtures/mixed.txt" "$file" ;;
    sample) cp "$source_dir/examples/DRIFTFIX.LOG" "$file" ;;
    repeat:*) "$logwrite" --repeat "${recipe#repeat:}" "$source_dir/examples/DRIFTFIX.txt" "$file" ;;
    random:*) random_records 400 "${recipe#random:}" | "$logwrite" - "$file" ;;
    *) echo "unknown log $recipe"; exit 1 ;;
  esac
  mkdir -p "$drive/$name" "$host/$name"
  if [ "$recipe" = directory ]; then
    mkdir -p "$drive/$name/DRIFTFIX.LOG" "$host/$name/DRIFTFIX.LOG"
  elif [ "$recipe" != none ]; then
    cp "$file" "$drive/$name/DRIFTFIX.LOG"
    cp "$file" "$host/$name/DRIFTFIX.LOG"
  fi
}

# step NAME SETUP [RUN]: the batch lines of one run in \NAME: the set-up line, the viewer (RUN,
# DRIFTLOG.COM itself by default), a note of a non-zero exit code, the screen copy.
step() {
  cat >> "$work/steps.bat" << BAT
cd \\$1
$2
${3:-C:\\DRIFTLOG.COM}
if errorlevel 1 echo $1 >> C:\\OUT\\STATUS.TXT
C:\\SCRCOPY.COM C:\\OUT\\$1.SCR
BAT
}

# NAME|LOG|KEYS: the screens of the hosted whole-screen tests that fit 15 keys, the sample
# log, a long log, random records, and the grey keys (E0h readings).
cases=(
  "EMPTY|bytes:0|Esc"
  "BYTES26|bytes:26|Esc"
  "TAIL|tail|Esc"
  "ENDS|killed:3|Home End CtrlHome CtrlEnd Home Esc"
  "PAGES|killed:3|PgDn PgDn PgUp PgUp PgUp PgDn Esc"
  "SHARED|killed:40|PgUp PgUp PgDn Esc"
  "MIXUP|mixed|Up Up Up Up Up Up Up Up Up Up Up Up Up Up Esc"
  "MIXDOWN|mixed|Home Down Down Down Down Down Down Down Down Down Down Down Down Esc"
  "MIXSTEPS|mixed|Down Home Up Down Down Up End Up Up Down Esc"
  "IGNORED|mixed|Home Char:97 Enter F1 CtrlPgUp Char:1 Char:0 Char:224 Esc"
  "FULLUP|fullup|Up Up Up Esc"
  "SAMPLE|sample|Esc"
  "SAMPLEUP|sample|PgUp PgUp Up Up Esc"
  "SAMPLEDN|sample|Home PgDn Down PgDn Esc"
  "GREY|sample|GreyPgUp GreyUp GreyHome GreyPgDn GreyDown GreyEnd GreyUp GreyCtrlHome GreyCtrlEnd GreyPgUp Esc"
  "LONG|repeat:1000|PgUp PgUp PgUp PgUp PgUp PgUp PgUp PgUp PgUp PgUp PgUp PgUp PgUp PgUp Esc"
  "RANDOM1|random:1|Esc"
  "RANDOM2|random:2|PgUp PgUp PgUp Esc"
  "RANDOM3|random:3|Home PgDn PgDn Esc"
  "RANDOM4|random:4|Home Down PgDn PgDn PgDn PgDn Esc"
)

: > "$work/steps.bat"
for entry in "${cases[@]}"; do
  IFS='|' read -r name recipe keys <<< "$entry"
  make_log "$name" "$recipe"
  # shellcheck disable=SC2086
  (cd "$host/$name" && "$hosted" driftlog "$host/$name.scr" $keys) || fail "hosted run $name"
  # shellcheck disable=SC2086
  step "$name" "cls"$'\n'"C:\\KEYS.COM $(key_words $keys)"
done

# The missing log: no file, or a directory of the name. The bell sounds through the BIOS
# (RUNWITH.COM counts the teletype's bells).
for name in NOLOG DIRLOG; do
  make_log "$name" "$([ $name = NOLOG ] && echo none || echo directory)"
  (cd "$host/$name" && "$hosted" driftlog "$host/$name.scr" Esc) || fail "hosted run $name"
  step "$name" "cls" "C:\\RUNWITH.COM C:\\OUT\\$name.RUN 0000 C:\\DRIFTLOG.COM > C:\\OUT\\$name.OUT"
done

# Starts from the screen DOS left: every cell marked, the cursor at (row, column). With the
# log missing the banner and the message show where the start left the cursor; with a log
# the viewer clears all that first.
start_screen() { # FILE ROW COLUMN
  python3 - "$@" << 'PY'
import sys
path, row, column = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
cells = bytearray()
for r in range(25):
    for c in range(80):
        cells += bytes([0x41 + (r + c) % 26, 0x07 if r % 3 else 0x1E])
open(path, "wb").write(cells + bytes([row, column]))
PY
}
for start in "START1|none|12 30|" "START2|none|25 1|" "START3|none|25 70|" "START4|none|24 80|" \
  "START5|killed:3|25 5|PgUp Esc"; do
  IFS='|' read -r name recipe position keys <<< "$start"
  make_log "$name" "$recipe"
  # shellcheck disable=SC2086
  start_screen "$drive/$name.BIN" $position
  # shellcheck disable=SC2086
  (cd "$host/$name" && "$hosted" driftlog "$host/$name.scr" --start "$drive/$name.BIN" $keys) ||
    fail "hosted run $name"
  # shellcheck disable=SC2086
  step "$name" "C:\\SCRCOPY.COM /L C:\\$name.BIN"$'\n'"C:\\KEYS.COM $(key_words $keys)"
done

# Video modes: 40-column text and 320 x 200 graphics are refused with a message on standard
# error and exit code 1; mode 2 (80-column text, colour burst off) is an 80-column colour text
# mode.
for mode in 01 13; do
  cat >> "$work/steps.bat" << BAT
cd \\EMPTY
C:\\VIDMODE.COM $mode
C:\\DRIFTLOG.COM > C:\\OUT\\MODE$mode.OUT
if errorlevel 1 echo refused > C:\\OUT\\MODE$mode.RC
C:\\SCRCOPY.COM C:\\OUT\\MODE$mode.SCR
BAT
done
mkdir -p "$drive/MODE02"
cp "$drive/EMPTY/DRIFTFIX.LOG" "$drive/MODE02/"
step MODE02 "C:\\VIDMODE.COM 02"$'\n'"C:\\KEYS.COM $(key_words Esc)"
echo "C:\\VIDMODE.COM 03" >> "$work/steps.bat"
# 80-column text of 50 rows (the 8 x 8 font) is refused the same way.
cat >> "$work/steps.bat" << BAT
cd \\EMPTY
C:\\VIDMODE.COM 03 50
C:\\DRIFTLOG.COM > C:\\OUT\\ROWS50.OUT
if errorlevel 1 echo refused > C:\\OUT\\ROWS50.RC
C:\\SCRCOPY.COM C:\\OUT\\ROWS50.SCR
C:\\VIDMODE.COM 03
BAT
# On display page 1 the viewer starts from that page's screen and cursor and draws there.
make_log PAGE1 sample
(cd "$host/PAGE1" && "$hosted" driftlog "$host/PAGE1.scr" PgUp Up Esc) || fail "hosted run PAGE1"
step PAGE1 "C:\\VIDMODE.COM 03 P1"$'\n'"C:\\KEYS.COM $(key_words PgUp Up Esc)"
make_log PAGE1NO none
start_screen "$drive/PAGE1NO.BIN" 12 30
(cd "$host/PAGE1NO" && "$hosted" driftlog "$host/PAGE1NO.scr" --start "$drive/PAGE1NO.BIN") ||
  fail "hosted run PAGE1NO"
step PAGE1NO "C:\\VIDMODE.COM 03 P1"$'\n'"C:\\SCRCOPY.COM /L C:\\PAGE1NO.BIN"
echo "C:\\VIDMODE.COM 03" >> "$work/steps.bat"

dosbox_run || fail "the DOSBox run"
echo "dosbox run: $dosbox_seconds s for $((${#cases[@]} + 12)) program runs"

for entry in "${cases[@]}" "NOLOG||" "DIRLOG||" "START1||" "START2||" "START3||" "START4||" "START5||" \
  "PAGE1||" "PAGE1NO||"; do
  IFS='|' read -r name recipe keys <<< "$entry"
  same_screen "$name: the DOS screen equals the hosted one" "$host/$name.scr" "$drive/OUT/$name.SCR"
done
same_screen "mode 2: the screen of mode 3" "$host/EMPTY.scr" "$drive/OUT/MODE02.SCR"
# DOSBox creates a redirection's file before it tests the condition: only the content counts.
same "exit code 0 on every orderly end" "" "$(cat "$drive/OUT/STATUS.TXT")"

for name in NOLOG DIRLOG; do
  same "$name: one bell through the BIOS, exit code 0" "exit 0 bells 1" "$(tr -d '\r' < "$drive/OUT/$name.RUN")"
  same "$name: nothing on standard output" "" "$(cat "$drive/OUT/$name.OUT")"
done
same "no log: nothing created" "" "$(ls -A "$drive/NOLOG")"
same "a directory: nothing else created" "DRIFTFIX.LOG" "$(ls -A "$drive/DIRLOG")"
for name in "${cases[@]%%|*}"; do
  [ "$(ls -A "$drive/$name")" = "DRIFTFIX.LOG" ] || fail "$name: files beside the log: $(ls -A "$drive/$name")"
  cmp -s "$drive/$name/DRIFTFIX.LOG" "$host/$name/DRIFTFIX.LOG" || fail "$name: the log changed"
done
pass

# The refusals go to standard error, which stays on the screen: on the 40 columns of mode 1
# broken between words, on the 50 rows one line that says how to get 25.
for mode in 01 13 ROWS50; do
  [ $mode = ROWS50 ] && out=ROWS50 || out=MODE$mode
  same "$mode: nothing on standard output" "" "$(cat "$drive/OUT/$out.OUT")"
  same "$mode: exit code 1" "refused" "$(tr -d '\r ' < "$drive/OUT/$out.RC")"
done
same "mode 01: the message on the screen, broken between words" \
  "Driftlog: ** This program needs an"$'\n'"80-column colour text mode. **" \
  "$(screen_text "$drive/OUT/MODE01.SCR" 40 | sed '/^$/d')"
same "50 rows: the message on the screen" \
  "Driftlog: ** This program needs a text mode of 25 rows: MODE CO80 sets one. **" \
  "$(screen_text "$drive/OUT/ROWS50.SCR" | sed '/^$/d')"

finish dos_driftlog
