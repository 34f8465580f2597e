#!/usr/bin/env bash
# The drift analysis as whole processes, headless, on the 16,000,000-record log of the viewer
# benchmark (432 MB) against xxd -c 27 on the same file, all to /dev/null: --csv's records per
# second and its ratio to xxd's (the best of three runs each, interleaved); --summary's and
# --chart's time, and the chart's size and marks. Then --text and --csv on a log of random
# records of every kind (4,096 of them, repeated to the same length) against xxd on that log,
# and the chart of that log.
# shellcheck source=bench/lib.bash
source "$(dirname "$0")/lib.bash"
records=16000000
ulimit -f 1000000  # 512-byte blocks: each log is 432 MB
if ! command -v xxd > /dev/null; then
  echo "driftlog_csv_over_xxd: skipped (no xxd) x"
  exit 0
fi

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
"$build/logwrite" --repeat "$records" "$fixture" "$work/mixed/DRIFTFIX.LOG"
best_against_xxd "$work/mixed" --csv
echo "driftlog_csv_records_per_second_16M: $(rate "$best_mode" "$records") records/s"
echo "xxd_c27_records_per_second_16M: $(rate "$best_xxd" "$records") records/s"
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
random_records "$work/random.txt"
"$build/logwrite" --repeat "$records" "$work/random.txt" "$work/random/DRIFTFIX.LOG"
best_against_xxd "$work/random" --text
echo "driftlog_text_random_records_per_second_16M: $(rate "$best_mode" "$records") records/s"
echo "xxd_c27_random_records_per_second_16M: $(rate "$best_xxd" "$records") records/s"
echo "driftlog_text_random_over_xxd: $(ratio "$best_xxd" "$best_mode") x"
best_against_xxd "$work/random" --csv
echo "driftlog_csv_random_over_xxd: $(ratio "$best_xxd" "$best_mode") x"
start=$(now)
(cd "$work/random" && "$bin" --chart > "$work/chart.out")
echo "driftlog_chart_random_seconds_16M: $(seconds $(($(now) - start))) s"
echo "driftlog_chart_random_bytes_16M: $(wc -c < "$work/chart.out") bytes"
echo "driftlog_chart_random_marks_16M: $(grep -oE '<(circle|path|line|rect) ' "$work/chart.out" | wc -l) marks"
figures_against_csv "$work/random" random_16M
