#!/usr/bin/env bash
# The command lines of both programs, headless: what each runs (the usage, the version, the
# one-shot mode, or the viewer's screen). `--` ends the options; other arguments are ignored.
. "$(dirname "$0")/e2e_lib.bash"
sample=$source_dir/examples

# what PROGRAM ARGS...: usage, version, text, csv, summary, chart, dump or screen (the viewer's 25-line dump; on
# ramscope's the end of input has cleared it), by what the run wrote.
what() {
  (cd "$sample" && RAMSCOPE_CMOS=at64 "$build/$1" "${@:2}" < /dev/null > "$work/out" 2> /dev/null)
  local first lines
  first=$(head -1 "$work/out")
  lines=$(wc -l < "$work/out")
  case $first in
    Usage:*) echo usage ;;
    2.58) echo version ;;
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
driftlog text x --text y
driftlog usage --help
driftlog usage --text --help
driftlog usage --help --version
driftlog version --version --help
driftlog screen -- --text
driftlog screen -- --help
driftlog text --text -- --help
driftlog screen --dump
driftlog csv --csv
driftlog summary --summary --text
driftlog chart x --chart
driftlog screen -- --csv
driftlog screen --text=1
ramscope screen
ramscope dump --dump
ramscope usage --dump --help
ramscope screen -- --dump
ramscope screen --text
ramscope version -x --version
TABLE

finish options
