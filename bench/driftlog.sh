#!/usr/bin/env bash
# The log viewer as a whole process, headless:
# - start to first page (stdin empty, so the first page is followed at once by Esc) for a
#   16,000,000-record log (432 MB, sparse but for its last records) against an empty log,
#   as medians of interleaved runs and their ratio; peak memory (max RSS) of both;
# - page draws per second with 100,000 navigation keys from a file on a 1,000,000-record log;
# - record reads per key, counted as pread64 calls by strace over 10,000 keys (the reads of the
#   start-up run subtracted).
set -euo pipefail
build=$(cd "$1" && pwd)
top=${2:-$(cd "$(dirname "$0")/.." && pwd)}
bin=$build/driftlog
logwrite=$build/logwrite
fixture=$top/tests/fixtures/driftlog/mixed.txt
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/empty" "$work/big" "$work/million"
: > "$work/empty/driftfix.log"
records=16000000
truncate -s $((records * 27)) "$work/big/driftfix.log"
"$logwrite" "$fixture" "$work/tail.log"
tail_bytes=$(stat -c %s "$work/tail.log")
dd if="$work/tail.log" of="$work/big/driftfix.log" bs=1 seek=$((records * 27 - tail_bytes)) \
  conv=notrunc status=none
"$logwrite" --repeat 1000000 "$fixture" "$work/million/driftfix.log"

now() { date +%s%N; }
run_once() { # DIR: nanoseconds of one whole run
  local start end
  start=$(now)
  (cd "$1" && "$bin" < /dev/null > /dev/null)
  end=$(now)
  echo $((end - start))
}
median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }

for _ in 1 2 3; do run_once "$work/big" > /dev/null; run_once "$work/empty" > /dev/null; done
: > "$work/big.times"
: > "$work/empty.times"
for _ in $(seq 40); do
  run_once "$work/big" >> "$work/big.times"
  run_once "$work/empty" >> "$work/empty.times"
done
big=$(median < "$work/big.times")
empty=$(median < "$work/empty.times")
echo "driftlog_first_page_16M_records: $(awk -v n="$big" 'BEGIN {printf "%.2f", n / 1e6}') ms"
echo "driftlog_first_page_empty_log: $(awk -v n="$empty" 'BEGIN {printf "%.2f", n / 1e6}') ms"
echo "driftlog_first_page_16M_over_empty: $(awk -v a="$big" -v b="$empty" 'BEGIN {printf "%.3f", a / b}') x"

rss() { (cd "$1" && /usr/bin/time -f %M "$bin" < /dev/null 2>&1 > /dev/null | tail -1); }
echo "driftlog_max_rss_16M_records: $(rss "$work/big") KiB"
echo "driftlog_max_rss_empty_log: $(rss "$work/empty") KiB"

# 100,000 navigation keys: pages back and forth, steps, both ends.
pattern=$'\e[5~\e[5~\e[5~\e[A\e[B\e[6~\e[6~\e[B\e[A\e[H\e[6~\e[B\e[A\e[6~\e[5~\e[5~\e[F\e[A\e[A\e[B'
keys_in_pattern=20
: > "$work/keys"
for _ in $(seq $((100000 / keys_in_pattern))); do printf '%s' "$pattern"; done > "$work/keys"
start=$(now)
(cd "$work/million" && "$bin" < "$work/keys" > /dev/null)
end=$(now)
echo "driftlog_page_draws_per_second_1M_records: $(awk -v n=$((end - start)) 'BEGIN {printf "%.0f", 100001 / (n / 1e9)}') pages/s"

if command -v strace > /dev/null && strace -f -qq -e trace=none true 2> /dev/null; then
  reads() { # KEYFILE: pread64 calls of one run
    (cd "$work/million" && strace -qq -c -e trace=pread64 -o "$work/strace" "$bin" < "$1" > /dev/null)
    awk '$NF == "pread64" {print $4}' "$work/strace"
  }
  head -c $((10000 / keys_in_pattern * ${#pattern})) "$work/keys" > "$work/keys10k"
  base=$(reads /dev/null)
  many=$(reads "$work/keys10k")
  echo "driftlog_record_reads_first_page: $base reads"
  echo "driftlog_record_reads_per_key: $(awk -v a="$many" -v b="$base" 'BEGIN {printf "%.2f", (a - b) / 10000}') reads"
else
  echo "driftlog_record_reads_per_key: skipped (no strace) reads"
fi
