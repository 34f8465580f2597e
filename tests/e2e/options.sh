#!/usr/bin/env bash
# The command lines of the programs, headless: what each runs (the usage, the version, the
# one-shot mode, the viewer's screen, or a refusal with status 2). `--` ends the options. The
# LOG operand: paths absolute and relative, any name, `-` from a file, a pipe and mtools (a log
# pulled out of a DOS floppy image made here), and the logs that cannot be opened (status 1).
. "$(dirname "$0")/e2e_lib.bash"
sample=$source_dir/examples

# what PROGRAM ARGS...: usage, version, text, csv, summary, chart, dump or screen (the viewer's 25-line dump; on
# ramscope's the end of input has cleared it), by what the run wrote.
what() {
  local status=0
  (cd "$sample" && RAMSCOPE_CMOS=at64 "$build/$1" "${@:2}" < "${stdin:-/dev/null}" > "$work/out" \
    2> "$work/err") || status=$?
  if [ "$status" = 1 ]; then
    # A log that cannot be opened: one line on stderr naming it, nothing on stdout.
    [ ! -s "$work/out" ] && [ "$(wc -l < "$work/err")" = 1 ] &&
      grep -q "^$1: " "$work/err" && echo failed || echo "bad failure"
    return
  fi
  if [ "$status" = 2 ]; then
    # A refusal: the mistake and the Try line on stderr, nothing on stdout.
    [ ! -s "$work/out" ] && [ "$(wc -l < "$work/err")" = 2 ] &&
      [ "$(tail -1 "$work/err")" = "Try '$1 --help' for more information." ] && echo refused ||
      echo "bad refusal"
    return
  fi
  local first lines
  first=$(head -1 "$work/out")
  lines=$(wc -l < "$work/out")
  case $first in
    Usage:*) echo usage ;;
    "$1 (Driftlog and Ramscope) 2.58") echo version ;;
    "1993/04/26 09:12:05.33 Initialize"*) echo text ;;
    "Driftlog: Version"*) [ "$lines" = 25 ] && [ "$(sed -n 25p "$work/out")" = "" ] &&
      grep -q "Started Driftfix v 2.58" "$work/out" && echo screen || echo "unknown screen" ;;
    "Ramscope: CMOS RTC RAM"*) echo dump ;;
    record,time,kind,*) echo csv ;;
    "Records "*) echo summary ;;
    "<?xml"*) echo chart ;;
    *) [ "$lines" = 25 ] && echo screen || echo "unknown: ${first:0:40}" ;;
  esac
}

mkdir -p "$work/logs"
cp "$sample/DRIFTFIX.LOG" "$work/logs/My Log.bin"
while read -r program want args; do
  eval "set -- $args"
  got=$(what "$program" "$@")
  check "$program $args: $want (got $got)" [ "$got" = "$want" ]
done << 'TABLE'
driftlog screen
driftlog text --text
driftlog refused x --text y
driftlog usage --help
driftlog usage --text --help
driftlog usage --help --version
driftlog version --version --help
driftlog usage --help --bogus
driftlog refused --bogus --help
driftlog failed -- --text
driftlog refused -- --help x
driftlog text --text -- DRIFTFIX.LOG
driftlog refused --dump
driftlog csv --csv
driftlog csv --cs
driftlog refused --cvs
driftlog refused -x
driftlog refused --helpp
driftlog refused --csv=1
driftlog refused --csv --summary
driftlog summary --summary --summary
driftlog refused --since
driftlog refused --s
driftlog chart --chart
driftlog refused --text=1
driftlog refused --csv --follow
driftlog screen --follow
driftlog refused --follow=1
driftlog text --text "$work/logs/My Log.bin"
driftlog csv --csv "../examples/DRIFTFIX.LOG"
driftlog text "$work/logs/My Log.bin" --text
driftlog screen "$work/logs/My Log.bin"
driftlog screen --follow "$work/logs/My Log.bin"
driftlog refused -
driftlog refused --follow -
driftlog refused --text DRIFTFIX.LOG DRIFTFIX.LOG
driftlog refused --text - -
driftlog failed --text "$work/logs/missing"
driftlog failed "$work/logs/missing"
driftlog failed --summary "$work/logs"
driftlog failed /dev/null
driftlog failed --chart /dev/null
ramscope screen
ramscope dump --dump
ramscope usage --dump --help
ramscope refused -- --dump
ramscope refused --text
ramscope refused x
ramscope refused -x --version
ramscope version --version -x
TABLE

# `-` reads the log from stdin in every one-shot mode: a file, a pipe, a log pulled out of a
# DOS floppy image by mtools; each gives what the log of the folder gives.
export MTOOLS_SKIP_CHECK=1
mformat -i "$work/floppy.img" -C -f 1440 :: &&
  mcopy -i "$work/floppy.img" "$sample/DRIFTFIX.LOG" ::DRIFTFIX.LOG
check "mtools: the log is on the floppy image" \
  cmp -s <(mtype -i "$work/floppy.img" ::DRIFTFIX.LOG) "$sample/DRIFTFIX.LOG"
# The chart's title names the log: DRIFTFIX.LOG, or standard input for -.
for mode in text csv summary chart; do
  (cd "$sample" && "$build/driftlog" --$mode | sed 's/DRIFTFIX\.LOG/standard input/g' > "$work/want")
  (cd / && "$build/driftlog" --$mode - < "$sample/DRIFTFIX.LOG" > "$work/file")
  check "--$mode - < file: as the folder's log" cmp -s "$work/want" "$work/file"
  (cd / && cat "$sample/DRIFTFIX.LOG" | "$build/driftlog" --$mode - > "$work/pipe")
  check "--$mode - from a pipe: as the folder's log" cmp -s "$work/want" "$work/pipe"
  (cd / && mtype -i "$work/floppy.img" ::DRIFTFIX.LOG | "$build/driftlog" --$mode - > "$work/dos")
  check "--$mode - from mtype: as the folder's log" cmp -s "$work/want" "$work/dos"
done
# A pipe's trailing bytes are what is left at its end; a record needs all 27 bytes.
summary=$({ cat "$sample/DRIFTFIX.LOG"; printf 'abcde'; } | "$build/driftlog" --summary -)
check "--summary - from a pipe: 5 trailing bytes" \
  grep -qxF "Trailing bytes     : 5 (not a whole record, not read)" <<< "$summary"
check "--summary - from a pipe: 44 records" grep -qxF "Records            : 44" <<< "$summary"
# A file on stdin is read from where its descriptor stands: here behind its first 10 records.
summary=$( (head -c 270 > /dev/null; "$build/driftlog" --summary -) < "$sample/DRIFTFIX.LOG")
check "--summary - from a file read in part: 34 records" grep -qxF "Records            : 34" <<< "$summary"
# The viewer shows a named log exactly as it shows the DRIFTFIX.LOG of its folder.
(cd "$sample" && "$build/driftlog" < /dev/null > "$work/want")
(cd / && "$build/driftlog" "$work/logs/My Log.bin" < /dev/null > "$work/named")
check "the viewer: a named log as the folder's" cmp -s "$work/want" "$work/named"

# The logs that cannot be opened: PROG: PATH: why, status 1, before anything is drawn; the
# one-shot modes say the same for the default lookup.
mkfifo "$work/logs/fifo"
mkdir -p "$work/logs/no-log" "$work/logs/dir-log/DRIFTFIX.LOG"
touch "$work/logs/secret" && chmod 000 "$work/logs/secret"
while IFS='|' read -r dir args message; do
  eval "set -- $args"
  status=0
  (cd "$work/logs/$dir" && timeout 5 "$build/driftlog" "$@" < /dev/null > "$work/out" 2> "$work/err") ||
    status=$?
  check "driftlog $args in $dir: status 1 ($status)" [ "$status" = 1 ]
  same "driftlog $args in $dir: the message" "$message" "$(cat "$work/err")"
  check "driftlog $args in $dir: nothing on stdout" [ ! -s "$work/out" ]
done << 'TABLE'
.|missing|driftlog: missing: No such file or directory
.|--csv missing|driftlog: missing: No such file or directory
.|no-log/x/y|driftlog: no-log/x/y: No such file or directory
.|"My Log.bin/x"|driftlog: My Log.bin/x: Not a directory
.|no-log|driftlog: no-log: Is a directory
.|--text fifo|driftlog: fifo: not a regular file
.|fifo|driftlog: fifo: not a regular file
.|/dev/zero|driftlog: /dev/zero: not a regular file
.|--text /dev/tty|driftlog: /dev/tty: not a regular file
no-log|--text|driftlog: DRIFTFIX.LOG: No such file or directory
no-log|--chart|driftlog: DRIFTFIX.LOG: No such file or directory
dir-log|--csv|driftlog: DRIFTFIX.LOG: Is a directory
TABLE
# A log its reader may not read (as root: run as nobody, from a copy that nobody can run).
as_user=(env)
[ "$(id -u)" = 0 ] && as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
if [ "$(id -u)" != 0 ] || command -v setpriv > /dev/null; then
  cp "$build/driftlog" "$work/driftlog-user" && chmod 755 "$work" "$work/logs" "$work/driftlog-user"
  for args in "secret" "--text secret"; do
    (cd "$work/logs" && "${as_user[@]}" "$work/driftlog-user" $args < /dev/null > "$work/out" 2> "$work/err")
    check "driftlog $args, unreadable: status 1 ($?)" [ $? = 1 ]
    same "driftlog $args, unreadable: the message" "driftlog: secret: Permission denied" \
      "$(cat "$work/err")"
  done
fi
# Without LOG the viewer keeps its own missing-log screen, status 0.
(cd "$work/logs/no-log" && "$build/driftlog" < /dev/null > "$work/out" 2> "$work/err")
check "the viewer without a log: status 0 ($?)" [ $? = 0 ]
check "the viewer without a log: its own message" \
  grep -qxF "Driftlog: ** DRIFTFIX.LOG is not in the current directory. **" "$work/out"

finish options
