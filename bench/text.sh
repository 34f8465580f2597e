#!/usr/bin/env bash
# driftlog --text as a whole process, headless, on the 16,000,000-record log of the viewer
# benchmark (every record real, 432 MB) against xxd -c 27 on the same file, both to /dev/null:
# records per second of each and their ratio (the best of three runs each, interleaved); peak
# memory (max RSS) of --text on that log and on a 27-record one.
# shellcheck source=bench/lib.bash
source "$(dirname "$0")/lib.bash"
records=16000000
ulimit -f 1000000  # 512-byte blocks: the big log is 432 MB
mkdir -p "$work/big" "$work/small"
"$build/logwrite" --repeat "$records" "$fixture" "$work/big/DRIFTFIX.LOG"
"$build/logwrite" --repeat 27 "$fixture" "$work/small/DRIFTFIX.LOG"
if ! command -v xxd > /dev/null; then
  echo "driftlog_text_over_xxd: skipped (no xxd) x"
  exit 0
fi

best_against_xxd "$work/big" --text
echo "driftlog_text_records_per_second_16M: $(rate "$best_mode" "$records") records/s"
echo "xxd_c27_records_per_second_16M: $(rate "$best_xxd" "$records") records/s"
echo "driftlog_text_over_xxd: $(ratio "$best_xxd" "$best_mode") x"

rss() { (cd "$1" && /usr/bin/time -f %M "$bin" --text 2>&1 > /dev/null | tail -1); }
echo "driftlog_text_max_rss_16M_records: $(rss "$work/big") KiB"
echo "driftlog_text_max_rss_27_records: $(rss "$work/small") KiB"
