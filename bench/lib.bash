# The preamble of every bench script, sourced first: strict mode; `build` (the build folder,
# $1) and `top` (the source tree, $2 or this folder's parent) as absolute paths, `here` (this
# folder) and `bin` (the viewer); `work`, a private folder removed at the end (kept with
# KEEP_WORK=1), and `at_exit COMMAND` for more to do then. Then what the scripts share: times
# and ratios, the bench logs and keys, the Google Benchmark programs and the interleaved pairs.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(cd "${1:?usage: bash $0 BUILD [SOURCE]}" && pwd)
top=$(cd "${2:-$here/..}" && pwd)
bin=$build/driftlog
work=$(mktemp -d)
exit_steps=()
at_exit() { exit_steps+=("$1"); }
run_exit_steps() {
  local step
  for step in "${exit_steps[@]}"; do
    eval "$step" || true
  done
  [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"
}
trap run_exit_steps EXIT

# Times (nanoseconds) and the figures made of them.
now() { date +%s%N; }
# in_dir DIR COMMAND...: COMMAND run in DIR.
in_dir() { (cd "$1" && shift && "$@"); }
# time_of COMMAND...: the nanoseconds of one run of COMMAND, its output to /dev/null.
time_of() {
  local start
  start=$(now)
  "$@" > /dev/null
  echo $(($(now) - start))
}
# median: the median of the numbers on stdin, one a line.
median() { sort -g | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
# ratio A B [DECIMALS]: A / B, with 2 decimals unless told.
ratio() { awk -v a="$1" -v b="$2" -v f="%.${3:-2}f" 'BEGIN {printf f, a / b}'; }
# seconds NS, milliseconds NS: NS in those units, with 2 decimals.
seconds() { awk -v n="$1" 'BEGIN {printf "%.2f", n / 1e9}'; }
milliseconds() { awk -v n="$1" 'BEGIN {printf "%.2f", n / 1e6}'; }
# rate NS COUNT: COUNT things in NS nanoseconds, a second.
rate() { awk -v n="$1" -v c="$2" 'BEGIN {printf "%.0f", c / (n / 1e9)}'; }

# best_of DIR ARGS...: the best of three times of driftlog ARGS run in DIR.
best_of() {
  local dir=$1 t best=0
  shift
  for _ in 1 2 3; do
    t=$(time_of in_dir "$dir" "$bin" "$@")
    if [ "$best" = 0 ] || [ "$t" -lt "$best" ]; then best=$t; fi
  done
  echo "$best"
}

# best_against_xxd DIR ARGS...: the best of three times of driftlog ARGS in DIR and of xxd -c 27
# on its log (DIR/DRIFTFIX.LOG), interleaved; sets best_mode and best_xxd.
best_against_xxd() {
  local dir=$1 t
  shift
  best_mode=0
  best_xxd=0
  for _ in 1 2 3; do
    t=$(time_of in_dir "$dir" "$bin" "$@")
    if [ "$best_mode" = 0 ] || [ "$t" -lt "$best_mode" ]; then best_mode=$t; fi
    t=$(time_of xxd -c 27 "$dir/DRIFTFIX.LOG")
    if [ "$best_xxd" = 0 ] || [ "$t" -lt "$best_xxd" ]; then best_xxd=$t; fi
  done
}

# The bench logs. `fixture` is the records of every kind that the logs repeat.
fixture=$top/tests/fixtures/driftlog/mixed.txt

# sparse_log FILE RECORDS: a log of RECORDS records, the fixture's at its end and zeros (a hole
# in the file, no disk) before them.
sparse_log() {
  local file=$1 records=$2 tail_bytes
  truncate -s $((records * 27)) "$file"
  "$build/logwrite" "$fixture" "$work/tail.log"
  tail_bytes=$(stat -c %s "$work/tail.log")
  dd if="$work/tail.log" of="$file" bs=1 seek=$((records * 27 - tail_bytes)) conv=notrunc \
    status=none
}

# random_records FILE: 4,096 records for logwrite, of every kind (and unknown ones), with
# random values, names and time stamps; the same every run.
random_records() {
  python3 - "$1" << 'EOF'
import random, sys
random.seed(27)
with open(sys.argv[1], "w") as out:
    for _ in range(4096):
        b = bytearray(random.getrandbits(8) for _ in range(27))
        b[8] = random.choice([0, 0, 0, 1, 1, 1, 2, 3, 4, 5, 6, 7, 200])
        if b[8] == 0:
            b[15:17] = bytes([random.randint(0, 3), 0])
        out.write("raw " + b.hex() + "\n")
EOF
}

# navigation_keys FILE COUNT: COUNT navigation keys (a multiple of 20) for the viewer's stdin:
# pages back and forth, steps, both ends.
navigation_pattern=$'\e[5~\e[5~\e[5~\e[A\e[B\e[6~\e[6~\e[B\e[A\e[H\e[6~\e[B\e[A\e[6~\e[5~\e[5~\e[F\e[A\e[A\e[B'
keys_in_pattern=20
navigation_keys() {
  for _ in $(seq $(($2 / keys_in_pattern))); do printf '%s' "$navigation_pattern"; done > "$1"
}

# bench_program NAME: the path of the build's Google Benchmark program NAME; fails if it is
# not built.
bench_program() {
  local program=$build/bench/$1
  [ -x "$program" ] || program=$build/$1
  [ -x "$program" ] && echo "$program"
}

# google_bench NAME OUT SECONDS [ARGS...]: the program's figures as JSON in OUT, each
# benchmark run for SECONDS at least (a plain number for older versions of the library,
# with "s" for newer ones).
google_bench() {
  local program out=$2 seconds=$3
  program=$(bench_program "$1")
  shift 3
  "$program" --benchmark_format=json --benchmark_min_time="$seconds" "$@" > "$out" 2> /dev/null ||
    "$program" --benchmark_format=json --benchmark_min_time="${seconds}s" "$@" > "$out"
}

# A figure as a ratio against its anchor, measured in the same run as interleaved pairs (the
# figure's command, then the anchor's), the median of the pairs' ratios, so that a machine
# that is busier for a while weighs on both sides of a pair alike.

# pair_ratio PAIRS 'COMMAND' 'ANCHOR': the median over PAIRS (11 at least) of the time of
# COMMAND over the time of ANCHOR, both run by sh -c with their output to /dev/null; prints
# it with three decimals.
pair_ratio() {
  local pairs=$1 command=$2 anchor=$3 i start middle end
  [ "$pairs" -ge 11 ] || pairs=11
  local ratios=()
  # One pair first to warm the caches; not counted.
  sh -c "$command" > /dev/null 2>&1 || true
  sh -c "$anchor" > /dev/null 2>&1 || true
  for ((i = 0; i < pairs; ++i)); do
    start=$(now)
    sh -c "$command" > /dev/null 2>&1 || true
    middle=$(now)
    sh -c "$anchor" > /dev/null 2>&1 || true
    end=$(now)
    ratios+=("$(ratio $((middle - start)) $((end - middle)) 6)")
  done
  printf '%s\n' "${ratios[@]}" | median | awk '{printf "%.3f\n", $1}'
}
