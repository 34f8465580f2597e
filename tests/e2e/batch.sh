#!/usr/bin/env bash
# The one-shot modes of the built programs: driftlog --text (a closed pipe, a full disk, the
# missing log, a log cut short under it) and ramscope --dump for every RAMSCOPE_CMOS value;
# --help names both.
. "$(dirname "$0")/e2e_lib.bash"
driftlog=$build/driftlog
ramscope=$build/ramscope
sample=$source_dir/examples

text=$(cd "$sample" && "$driftlog" --text 2> "$work/err")
check "--text: status 0" [ $? = 0 ]
check "--text: nothing on stderr" [ ! -s "$work/err" ]
check "--text: the first record first" \
  [ "$(head -1 <<< "$text")" = "1993/04/26 09:12:05.33 Initialize corrections: Warm=     +8.75,  Cool=   -12.50" ]
check "--text: no trailing blanks" [ -z "$(grep -n ' $' <<< "$text")" ]
check "--text: no markers" [ -z "$(grep -F 'of file' <<< "$text")" ]
first=$(cd "$sample" && "$driftlog" --text 2> "$work/err" | head -1)
check "--text | head -1: the first line" [ "$first" = "$(head -1 <<< "$text")" ]
check "--text | head -1: quiet" [ ! -s "$work/err" ]
(cd "$sample" && "$driftlog" --text > /dev/full 2> "$work/err")
check "--text > /dev/full: status 1 ($?)" [ $? = 1 ]
check "--text > /dev/full: says why" \
  grep -qxF "driftlog: cannot write the text: No space left on device" "$work/err"
mkdir -p "$work/empty"
(cd "$work/empty" && "$driftlog" --text > "$work/out" 2> "$work/err")
check "--text, no log: status 1 ($?)" [ $? = 1 ]
check "--text, no log: the message on stderr" \
  grep -qxF "driftlog: DRIFTFIX.LOG: No such file or directory" "$work/err"
check "--text, no log: nothing on stdout, nothing created" \
  [ ! -s "$work/out" ] && [ -z "$(ls -A "$work/empty")" ]
check "--help names --text" grep -q -- --text <<< "$("$driftlog" --help)"
# A log cut short while --text writes it: the reader sleeps, so the export waits on the pipe
# with most of the log unread when it is cut.
mkdir -p "$work/shrink"
(ulimit -f 20000; "$build/logwrite" --repeat 200000 "$sample/DRIFTFIX.txt" "$work/shrink/DRIFTFIX.LOG")
(cd "$work/shrink" && "$driftlog" --text 2> "$work/err" | { sleep 1; wc -l > "$work/lines"; }
  echo "${PIPESTATUS[0]}" > "$work/status") &
sleep 0.3
truncate -s $((27 * 1000)) "$work/shrink/DRIFTFIX.LOG"
wait
check "--text, log cut short: status 1 ($(cat "$work/status"))" [ "$(cat "$work/status")" = 1 ]
check "--text, log cut short: says so" \
  grep -qxF "driftlog: DRIFTFIX.LOG: shorter than when it was opened" "$work/err"
check "--text, log cut short: no lines of made-up records ($(cat "$work/lines"))" \
  [ "$(cat "$work/lines")" -lt 50000 ]

# The log cut to nothing and written again between the length check and the first read (a
# preloaded stand-in for the writer does it there, every run): no mode makes records of the
# zeros it did not read, each says so and ends with status 1; the log is whole afterwards.
mkdir -p "$work/cut"
cp "$sample/DRIFTFIX.LOG" "$work/cut/"
for mode in text csv summary chart; do
  (cd "$work/cut" && CUT_LOG=$work/cut/DRIFTFIX.LOG LD_PRELOAD=$build/tests/cut_at_first_read.so \
    ASAN_OPTIONS=verify_asan_link_order=0 "$driftlog" --$mode > "$work/out" 2> "$work/err")
  check "--$mode, log cut and rewritten at the first read: status 1 ($?)" [ $? = 1 ]
  check "--$mode, log cut and rewritten: says so" \
    grep -qxF "driftlog: DRIFTFIX.LOG: shorter than when it was opened" "$work/err"
  check "--$mode, log cut and rewritten: no made-up record" \
    [ -z "$(grep -E '^ +0/00/00|,0000000000' "$work/out")" ]
done
check "the log cut and rewritten is whole again" cmp -s "$sample/DRIFTFIX.LOG" "$work/cut/DRIFTFIX.LOG"

# A non-blocking stdout that is full for a while is waited on, not an error: the reader
# starts late, and every line arrives.
"$build/logwrite" --repeat 5000 "$sample/DRIFTFIX.txt" "$work/5000.log"
python3 - "$driftlog" "$work/5000.log" > "$work/lines" << 'PY'
import fcntl, os, subprocess, sys, time
r, w = os.pipe()
fcntl.fcntl(w, fcntl.F_SETFL, fcntl.fcntl(w, fcntl.F_GETFL) | os.O_NONBLOCK)
p = subprocess.Popen([sys.argv[1], "--csv", sys.argv[2]], stdout=w, stderr=subprocess.DEVNULL)
os.close(w)
time.sleep(0.5)
data = b""
while chunk := os.read(r, 65536):
    data += chunk
print(p.wait(), data.count(b"\r\n"))
PY
check "--csv to a non-blocking pipe: status 0, every row ($(cat "$work/lines"))" \
  [ "$(cat "$work/lines")" = "0 5001" ]

# The lines: the two result lines, the date line with an RTC RAM, each RAM's title and rows.
while read -r cmos lines rtc_line; do
  out=$(RAMSCOPE_CMOS=$cmos "$ramscope" --dump 2> "$work/err" < /dev/null)
  check "--dump $cmos: status 0 ($?)" [ $? = 0 ]
  check "--dump $cmos: $lines lines" [ "$(wc -l <<< "$out")" = "$lines" ]
  check "--dump $cmos: the RTC line" [ "$(head -1 <<< "$out")" = "Ramscope: $rtc_line" ]
  check "--dump $cmos: stderr says what answered" grep -q "RAMSCOPE_CMOS=$cmos" "$work/err"
done << 'EOF2'
at128+mca 21 CMOS RTC RAM length is 128 (80h) bytes.
at128 12 CMOS RTC RAM length is 128 (80h) bytes.
at64 8 CMOS RTC RAM length is  64 (40h) bytes.
at64+mca 17 CMOS RTC RAM length is  64 (40h) bytes.
mca 11 ** No CMOS RTC RAM is available in this machine. **
none 2 ** No CMOS RTC RAM is available in this machine. **
EOF2
RAMSCOPE_CMOS=at64 "$ramscope" --dump > /dev/full 2> "$work/err"
check "--dump > /dev/full: status 1 ($?)" [ $? = 1 ]
check "--dump > /dev/full: says why" \
  grep -qxF "ramscope: cannot write the dump: No space left on device" "$work/err"
RAMSCOPE_CMOS=at256 "$ramscope" --dump > "$work/out" 2> /dev/null
check "--dump, unknown RAMSCOPE_CMOS: status 2 ($?)" [ $? = 2 ]
check "--help names --dump" grep -q -- --dump <<< "$("$ramscope" --help)"

finish batch
