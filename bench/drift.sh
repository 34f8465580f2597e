#!/usr/bin/env bash
# The drift analysis as whole processes, headless, on the 16,000,000-record log of the viewer
# benchmark (432 MB) against xxd -c 27 on the same file, all to /dev/null: --csv's records per
# second and its ratio to xxd's (the best of three runs each, interleaved); --summary's and
# --chart's time, and the chart's size and marks. Then --text and --csv on a log of random
# records of every kind (4,096 of them, repeated to the same length) against xxd on that log,
# and the chart of that log.
set -euo pipefail
build=$(cd "$1" && pwd)
top=${2:-$(cd "$(dirname "$0")/.." && pwd)}
bin=$build/driftlog
records=16000000
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ulimit -f 1000000  # 512-byte blocks: each log is 432 MB
if ! command -v xxd > /dev/null; then
  echo "driftlog_csv_over_xxd: skipped (no xxd) x"
  exit 0
fi

now() { date +%s%N; }
rate() { awk -v n="$1" -v r="$records" 'BEGIN {printf "%.0f", r / (n / 1e9)}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
seconds() { awk -v n="$1" 'BEGIN {printf "%.2f", n / 1e9}'; }

# best_against_xxd DIR ARGS...: the best of three times of driftlog ARGS in DIR and of xxd on
# its log, interleaved; sets best_mode and best_xxd (nanoseconds).
best_against_xxd() {
  local dir=$1 start t
  shift
  best_mode=0
  best_xxd=0
  for _ in 1 2 3; do
    start=$(now)
    (cd "$dir" && "$bin" "$@" > /dev/null)
    t=$(($(now) - start))
    if [ "$best_mode" = 0 ] || [ "$t" -lt "$best_mode" ]; then best_mode=$t; fi
    start=$(now)
    xxd -c 27 "$dir/DRIFTFIX.LOG" > /dev/null
    t=$(($(now) - start))
    if [ "$best_xxd" = 0 ] || [ "$t" -lt "$best_xxd" ]; then best_xxd=$t; fi
  done
}

# best_of DIR ARGS...: the best of three times of driftlog ARGS in DIR (nanoseconds).
best_of() {
  local dir=$1 start t best=0
  shift
  for _ in 1 2 3; do
    start=$(now)
    (cd "$dir" && "$bin" "$@" > /dev/null)
    t=$(($(now) - start))
    if [ "$best" = 0 ] || [ "$t" -lt "$best" ]; then best=$t; fi
  done
  echo "$best"
}

# figures_against_csv DIR NAME: --summary, --intervals and --json against --csv on one log
# (the goal: at most 1.5 times --csv's time, the second look at the intervals included).
figures_against_csv() {
  local csv mode t
  csv=$(best_of "$1" --csv)
  for mode in summary intervals json; do
    t=$(best_of "$1" --$mode)
    echo "driftlog_${mode}_over_csv_$2: $(ratio "$t" "$csv") x ($(seconds "$t") s)"
  done
}

mkdir -p "$work/mixed" "$work/random"
"$build/logwrite" --repeat "$records" "$top/tests/fixtures/driftlog/mixed.txt" "$work/mixed/DRIFTFIX.LOG"
best_against_xxd "$work/mixed" --csv
echo "driftlog_csv_records_per_second_16M: $(rate "$best_mode") records/s"
echo "xxd_c27_records_per_second_16M: $(rate "$best_xxd") records/s"
echo "driftlog_csv_over_xxd: $(ratio "$best_xxd" "$best_mode") x"
for mode in summary chart; do
  start=$(now)
  (cd "$work/mixed" && "$bin" --$mode > "$work/$mode.out")
  echo "driftlog_${mode}_seconds_16M: $(seconds $(($(now) - start))) s"
done
echo "driftlog_chart_bytes_16M: $(wc -c < "$work/chart.out") bytes"
echo "driftlog_chart_marks_16M: $(grep -oE '<(circle|path|line|rect) ' "$work/chart.out" | wc -l) marks"
rss=$(cd "$work/mixed" && /usr/bin/time -f %M "$bin" --chart 2>&1 > /dev/null | tail -1)
echo "driftlog_chart_max_rss_16M: $rss KiB"
figures_against_csv "$work/mixed" 16M
rm -f "$work/mixed/DRIFTFIX.LOG"

# Random records: every kind (and unknown ones), random values, names and time stamps.
python3 - "$work/random.txt" << 'EOF2'
import random, sys
random.seed(27)
with open(sys.argv[1], "w") as out:
    for _ in range(4096):
        b = bytearray(random.getrandbits(8) for _ in range(27))
        b[8] = random.choice([0, 0, 0, 1, 1, 1, 2, 3, 4, 5, 6, 7, 200])
        if b[8] == 0:
            b[15:17] = bytes([random.randint(0, 3), 0])
        out.write("raw " + b.hex() + "\n")
EOF2
"$build/logwrite" --repeat "$records" "$work/random.txt" "$work/random/DRIFTFIX.LOG"
best_against_xxd "$work/random" --text
echo "driftlog_text_random_records_per_second_16M: $(rate "$best_mode") records/s"
echo "xxd_c27_random_records_per_second_16M: $(rate "$best_xxd") records/s"
echo "driftlog_text_random_over_xxd: $(ratio "$best_xxd" "$best_mode") x"
best_against_xxd "$work/random" --csv
echo "driftlog_csv_random_over_xxd: $(ratio "$best_xxd" "$best_mode") x"
start=$(now)
(cd "$work/random" && "$bin" --chart > "$work/chart.out")
echo "driftlog_chart_random_seconds_16M: $(seconds $(($(now) - start))) s"
echo "driftlog_chart_random_bytes_16M: $(wc -c < "$work/chart.out") bytes"
echo "driftlog_chart_random_marks_16M: $(grep -oE '<(circle|path|line|rect) ' "$work/chart.out" | wc -l) marks"
figures_against_csv "$work/random" random_16M
