#!/usr/bin/env bash
# The log viewer as a whole process, headless:
# - start to first page (stdin empty, so the first page is followed at once by Esc) for a
#   16,000,000-record log (432 MB, sparse but for its last records) against an empty log,
#   as medians of interleaved runs and their ratio; peak memory (max RSS) of both;
# - page draws per second with 100,000 navigation keys from a file on a 1,000,000-record log;
# - record reads per key, counted as pread64 calls by strace over 10,000 keys (the reads of the
#   start-up run subtracted).
# shellcheck source=bench/lib.bash
source "$(dirname "$0")/lib.bash"
mkdir -p "$work/empty" "$work/big" "$work/million"
: > "$work/empty/driftfix.log"
sparse_log "$work/big/driftfix.log" 16000000
"$build/logwrite" --repeat 1000000 "$fixture" "$work/million/driftfix.log"

run_once() { time_of in_dir "$1" "$bin" < /dev/null; } # DIR: nanoseconds of one whole run

for _ in 1 2 3; do run_once "$work/big" > /dev/null; run_once "$work/empty" > /dev/null; done
: > "$work/big.times"
: > "$work/empty.times"
for _ in $(seq 40); do
  run_once "$work/big" >> "$work/big.times"
  run_once "$work/empty" >> "$work/empty.times"
done
big=$(median < "$work/big.times")
empty=$(median < "$work/empty.times")
echo "driftlog_first_page_16M_records: $(milliseconds "$big") ms"
echo "driftlog_first_page_empty_log: $(milliseconds "$empty") ms"
echo "driftlog_first_page_16M_over_empty: $(ratio "$big" "$empty" 3) x"

rss() { (cd "$1" && /usr/bin/time -f %M "$bin" < /dev/null 2>&1 > /dev/null | tail -1); }
echo "driftlog_max_rss_16M_records: $(rss "$work/big") KiB"
echo "driftlog_max_rss_empty_log: $(rss "$work/empty") KiB"

# 100,000 navigation keys: pages back and forth, steps, both ends.
navigation_keys "$work/keys" 100000
t=$(time_of in_dir "$work/million" "$bin" < "$work/keys")
echo "driftlog_page_draws_per_second_1M_records: $(rate "$t" 100001) pages/s"

if command -v strace > /dev/null && strace -f -qq -e trace=none true 2> /dev/null; then
  reads() { # KEYFILE: pread64 calls of one run
    (cd "$work/million" && strace -qq -c -e trace=pread64 -o "$work/strace" "$bin" < "$1" > /dev/null)
    awk '$NF == "pread64" {print $4}' "$work/strace"
  }
  navigation_keys "$work/keys10k" 10000
  base=$(reads /dev/null)
  many=$(reads "$work/keys10k")
  echo "driftlog_record_reads_first_page: $base reads"
  echo "driftlog_record_reads_per_key: $(awk -v a="$many" -v b="$base" 'BEGIN {printf "%.2f", (a - b) / 10000}') reads"
else
  echo "driftlog_record_reads_per_key: skipped (no strace) reads"
fi
