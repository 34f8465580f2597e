#!/usr/bin/env bash
# driftlog --text as a whole process, headless, on the 16,000,000-record log of the viewer
# benchmark (every record real, 432 MB) against xxd -c 27 on the same file, both to /dev/null:
# records per second of each and their ratio (the best of three runs each, interleaved); peak
# memory (max RSS) of --text on that log and on a 27-record one.
set -euo pipefail
build=$(cd "$1" && pwd)
top=${2:-$(cd "$(dirname "$0")/.." && pwd)}
bin=$build/driftlog
records=16000000
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ulimit -f 1000000  # 512-byte blocks: the big log is 432 MB
mkdir -p "$work/big" "$work/small"
"$build/logwrite" --repeat "$records" "$top/tests/fixtures/driftlog/mixed.txt" "$work/big/DRIFTFIX.LOG"
"$build/logwrite" --repeat 27 "$top/tests/fixtures/driftlog/mixed.txt" "$work/small/DRIFTFIX.LOG"
if ! command -v xxd > /dev/null; then
  echo "driftlog_text_over_xxd: skipped (no xxd) x"
  exit 0
fi

now() { date +%s%N; }
best_text=0
best_xxd=0
for _ in 1 2 3; do
  start=$(now)
  (cd "$work/big" && "$bin" --text > /dev/null)
  t=$(($(now) - start))
  [ "$best_text" = 0 ] || [ "$t" -lt "$best_text" ] && best_text=$t
  start=$(now)
  xxd -c 27 "$work/big/DRIFTFIX.LOG" > /dev/null
  t=$(($(now) - start))
  [ "$best_xxd" = 0 ] || [ "$t" -lt "$best_xxd" ] && best_xxd=$t
done
rate() { awk -v n="$1" -v r="$records" 'BEGIN {printf "%.0f", r / (n / 1e9)}'; }
echo "driftlog_text_records_per_second_16M: $(rate "$best_text") records/s"
echo "xxd_c27_records_per_second_16M: $(rate "$best_xxd") records/s"
echo "driftlog_text_over_xxd: $(awk -v a="$best_xxd" -v b="$best_text" 'BEGIN {printf "%.2f", a / b}') x"

rss() { (cd "$1" && /usr/bin/time -f %M "$bin" --text 2>&1 > /dev/null | tail -1); }
echo "driftlog_text_max_rss_16M_records: $(rss "$work/big") KiB"
echo "driftlog_text_max_rss_27_records: $(rss "$work/small") KiB"
