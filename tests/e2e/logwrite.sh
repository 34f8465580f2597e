#!/usr/bin/env bash
# logwrite's numbers, parsed strictly: a table of --repeat counts and description lines, each
# with its status, its message and the log (none when refused); --help fits in 80 columns.
. "$(dirname "$0")/e2e_lib.bash"
# A count that is not refused must not fill the disk: no file of this test grows past 10 MB.
ulimit -f 10240
logwrite=$build/logwrite
record='1993-05-17 14:03:22.45 timeset'
out=$work/out.log

# case STATUS BYTES MESSAGE -- ARGS...: logwrite ARGS with the one record line on stdin and the
# log in $out gives STATUS, a log of BYTES bytes ("-": no log) and MESSAGE on stderr.
case_of() {
  local status=$1 bytes=$2 message=$3 got size
  shift 4
  rm -f "$out"
  printf '%s\n' "${line:-$record}" | "$logwrite" "$@" - "$out" 2> "$work/err"
  got=$?
  size=$(stat -c %s "$out" 2> /dev/null || echo -)
  local what="logwrite $* <<< '${line:-$record}'"
  check "$what: status $got, want $status" [ "$got" = "$status" ]
  check "$what: log of $size bytes, want $bytes" [ "$size" = "$bytes" ]
  # A mistake on the command line is followed by the Try line.
  [ "$status" = 2 ] && message+=$'\n'"Try 'logwrite --help' for more information."
  same "$what: message" "$message" "$(cat "$work/err")"
}

range='(0 to 2147483647)'
while IFS='|' read -r status bytes args message; do
  eval "set -- $args"
  line='' case_of "$status" "$bytes" "$message" -- "$@"
done << 'TABLE'
0|27||
0|0|--repeat 0|
0|81|--repeat 3|
0|432|--repeat 0x10|
2|-|--repeat abc|logwrite: bad count for --repeat: "abc" (0 to 2147483647)
2|-|--repeat -1|logwrite: bad count for --repeat: "-1" (0 to 2147483647)
2|-|--repeat 99999999999999999999|logwrite: bad count for --repeat: "99999999999999999999" (0 to 2147483647)
2|-|--repeat 2147483648|logwrite: bad count for --repeat: "2147483648" (0 to 2147483647)
2|-|--repeat ''|logwrite: bad count for --repeat: "" (0 to 2147483647)
2|-|--repeat ' 5'|logwrite: bad count for --repeat: " 5" (0 to 2147483647)
2|-|--repeat +5|logwrite: bad count for --repeat: "+5" (0 to 2147483647)
2|-|--repeat 5x|logwrite: bad count for --repeat: "5x" (0 to 2147483647)
TABLE
rm -f "$out"
"$logwrite" --repeat 2> "$work/err" < /dev/null
check "--repeat without a count: status 2 ($?)" [ $? = 2 ]
same "--repeat without a count: message" \
  "logwrite: option '--repeat' requires an argument
Try 'logwrite --help' for more information." "$(cat "$work/err")"

while IFS='|' read -r status line message; do
  case_of "$status" "$([ "$status" = 0 ] && echo 27 || echo -)" "${message:+logwrite: stdin: line 1: $message}" --
done << 'TABLE'
0|1993-05-17 14:03:22.45 timeset long=-2147483648 a=-32768 b=65535 c=0x7fff|
0|65535-12-31 23:59:59.99 kind=255 long=4294967295|
0|0-01-01 00:00:00.00 startup year=-32768 month=255 hundredths=0xff|
0|1993-05-17 14:03:22.45 timeset long=010|
1|1993-05-17 14:03:22.45 timeset long=abc|bad value for long: "abc" (-2147483648 to 4294967295)
1|1993-05-17 14:03:22.45 timeset long=4294967296|bad value for long: "4294967296" (-2147483648 to 4294967295)
1|1993-05-17 14:03:22.45 timeset long=99999999999999999999|bad value for long: "99999999999999999999" (-2147483648 to 4294967295)
1|1993-05-17 14:03:22.45 timeset long=|bad value for long: "" (-2147483648 to 4294967295)
1|1993-05-17 14:03:22.45 timeset long=+5|bad value for long: "+5" (-2147483648 to 4294967295)
1|1993-05-17 14:03:22.45 timeset long=1.5|bad value for long: "1.5" (-2147483648 to 4294967295)
1|1993-05-17 14:03:22.45 timeset long=0x|bad value for long: "0x" (-2147483648 to 4294967295)
1|1993-05-17 14:03:22.45 timeset a=65536|bad value for a: "65536" (-32768 to 65535)
1|1993-05-17 14:03:22.45 timeset b=-32769|bad value for b: "-32769" (-32768 to 65535)
1|1993-05-17 14:03:22.45 timeset c=--1|bad value for c: "--1" (-32768 to 65535)
1|1993-05-17 14:03:22.45 timeset year=70000|bad value for year: "70000" (-32768 to 65535)
1|1993-05-17 14:03:22.45 timeset month=256|bad value for month: "256" (0 to 255)
1|1993-05-17 14:03:22.45 timeset hundredths=-1|bad value for hundredths: "-1" (0 to 255)
1|1993-05-17 14:03:22.45 kind=256|bad value for kind: "256" (0 to 255)
1|1993-05-17 14:03:22.45 timeset kind=x|bad value for kind: "x" (0 to 255)
1|70000-05-17 14:03:22.45 timeset|bad value for year: "70000" (0 to 65535)
1|1993-13-17 14:03:22.45 timeset|bad value for month: "13" (1 to 12)
1|1993-00-17 14:03:22.45 timeset|bad value for month: "00" (1 to 12)
1|1993-05-32 14:03:22.45 timeset|bad value for day: "32" (1 to 31)
1|1993-05-17 24:03:22.45 timeset|bad value for hour: "24" (0 to 23)
1|1993-05-17 14:60:22.45 timeset|bad value for minute: "60" (0 to 59)
1|1993-05-17 14:03:60.45 timeset|bad value for second: "60" (0 to 59)
1|1993-05-17 14:03:22.5 timeset|the date and time are written 1993-05-17 14:03:22.45
1|1993-05-17 14:03:22 timeset|the date and time are written 1993-05-17 14:03:22.45
1|1993-05-17x 14:03:22.45 timeset|the date and time are written 1993-05-17 14:03:22.45
1|+1993-05-17 14:03:22.45 timeset|the date and time are written 1993-05-17 14:03:22.45
1|1993-05-17 14:03:22.4x timeset|the date and time are written 1993-05-17 14:03:22.45
1|1993-05 14:03:22.45 timeset|the date and time are written 1993-05-17 14:03:22.45
TABLE

# What the numbers give: the bytes of a record with every field at an edge of its range.
line='65535-12-31 23:59:59.99 kind=255 long=4294967295 a=-32768 b=0xffff c=010'
printf '%s\n' "$line" | "$logwrite" - "$out"
same "the bytes of the edge record" "ffff1f0c3b17633bffffffffff0080ffff0a000000000000000000" \
  "$(od -An -tx1 -v "$out" | tr -d ' \n')"

# The command line as the programs take theirs: mistakes refused with status 2 and the Try
# line, nothing written; --version in the GNU form.
while read -r args; do
  eval "set -- $args"
  rm -f "$out"
  printf '%s\n' "$record" | (cd "$work" && "$logwrite" "$@" > "$work/stdout" 2> "$work/err")
  check "logwrite $args: status 2 ($?)" [ $? = 2 ]
  check "logwrite $args: the Try line" \
    [ "$(tail -1 "$work/err")" = "Try 'logwrite --help' for more information." ] &&
    [ "$(wc -l < "$work/err")" = 2 ]
  check "logwrite $args: nothing written" [ ! -s "$work/stdout" ] && [ ! -e "$out" ]
done << 'TABLE'
--bogus - out.log
-x - out.log
--helpp
--repeat=1x - out.log
--repeat
- out.log extra
--help=1
TABLE
check "logwrite --version" [ "$("$logwrite" --version | head -1)" = "logwrite (Driftlog and Ramscope) 2.58" ]
check "logwrite --version: a copyright line" grep -q "^Copyright" <<< "$("$logwrite" --version)"
printf '%s\n' "$record" > "$work/-name.txt"
(cd "$work" && "$logwrite" -- -name.txt "$out")
check "logwrite -- -name.txt: a description file named with a dash" [ "$(stat -c %s "$out")" = 27 ]

# Files that cannot be read or written: "logwrite: NAME: why", status 1.
while IFS='|' read -r args message; do
  eval "set -- $args"
  (cd "$work" && printf '%s\n' "$record" | "$logwrite" "$@" > /dev/null 2> "$work/err")
  check "logwrite $args: status 1 ($?)" [ $? = 1 ]
  same "logwrite $args: the message" "$message" "$(cat "$work/err")"
done << 'TABLE'
missing.txt out.log|logwrite: missing.txt: No such file or directory
- no-dir/out.log|logwrite: no-dir/out.log: No such file or directory
- /dev/full|logwrite: /dev/full: No space left on device
TABLE
printf '%s\n' "$record" | "$logwrite" > /dev/full 2> "$work/err"
same "logwrite > /dev/full: the message" "logwrite: stdout: No space left on device" "$(cat "$work/err")"

long=$("$logwrite" --help | awk 'length($0) > 79')
check "--help: every line under 80 columns${long:+: $long}" [ -z "$long" ]

finish logwrite
