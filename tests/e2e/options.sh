#!/usr/bin/env bash
# The command lines of both programs, headless: what each runs (the usage, the version, the
# one-shot mode, the viewer's screen, or a refusal with status 2). `--` ends the options.
. "$(dirname "$0")/e2e_lib.bash"
sample=$source_dir/examples

# what PROGRAM ARGS...: usage, version, text, csv, summary, chart, dump or screen (the viewer's 25-line dump; on
# ramscope's the end of input has cleared it), by what the run wrote.
what() {
  local status=0
  (cd "$sample" && RAMSCOPE_CMOS=at64 "$build/$1" "${@:2}" < /dev/null > "$work/out" 2> "$work/err") || status=$?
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
    "Ramscope: CMOS RTC RAM"*) echo dump ;;
    record,time,kind,*) echo csv ;;
    "Records "*) echo summary ;;
    "<?xml"*) echo chart ;;
    *) [ "$lines" = 25 ] && echo screen || echo "unknown: ${first:0:40}" ;;
  esac
}

while read -r program want args; do
  eval "set -- $args"
  check "$program $args: $want (got $(what "$program" "$@"))" [ "$(what "$program" "$@")" = "$want" ]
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
driftlog screen -- --text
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
ramscope screen
ramscope dump --dump
ramscope usage --dump --help
ramscope refused -- --dump
ramscope refused --text
ramscope refused x
ramscope refused -x --version
ramscope version --version -x
TABLE

finish options
