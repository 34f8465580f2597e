#!/usr/bin/env bash
# The speed table of the README: each figure as a ratio against its anchor measured in the
# same run, as interleaved pairs, the median of the pairs' ratios (pair_ratio; PAIRS, 11 at
# least, lib.bash). Lines "table_NAME: RATIO x (what against what)".
# - DRIFTLOG.COM's instructions a PgUp (dos_instructions.sh) against the goal of 40,000, and
#   its milliseconds a key in DOSBox at 3000 cycles (dosbox.sh) against the goal of 13 ms;
# - the viewer's page draws (100,000 keys on a 1,000,000-record log, headless) against as many
#   594-byte reads (a page of 22 records) by dd;
# - the first page of a 16,000,000-record log against tail -c 594 LOG | xxd -c 27;
# - --text and --csv on 1,000,000 random records of every kind against xxd -c 27;
# - a ramscope live pass on the host's clock against one on a still clock (the price of
#   reading the host's time).
# shellcheck source=bench/lib.bash
source "$(dirname "$0")/lib.bash"
pairs=${PAIRS:-11}
ulimit -f 1000000 # 512-byte blocks: the big log is 432 MB, sparse

dos=$(bash "$here/dos_instructions.sh" "$build" "$top" | awk '{print $2}')
if [ "$dos" != skipped ]; then
  echo "table_dos_pgup_instructions_over_goal: $(ratio "$dos" 40000 3) x ($dos instructions a PgUp against 40,000)"
fi
dosbox=$(bash "$here/dosbox.sh" "$build" "$top" | awk '/^dosbox_ms_per_key:/ {print $2}')
if [ "$dosbox" != skipped ]; then
  echo "table_dosbox_ms_per_key_over_goal: $(ratio "$dosbox" 13 3) x ($dosbox ms a key at 3000 cycles against 13 ms)"
fi

mkdir -p "$work/big" "$work/million" "$work/random"
sparse_log "$work/big/driftfix.log" 16000000
"$build/logwrite" --repeat 1000000 "$fixture" "$work/million/driftfix.log"

navigation_keys "$work/keys" 100000
r=$(pair_ratio "$pairs" "cd $work/million && exec $bin < $work/keys" \
  "exec dd if=$work/big/driftfix.log of=/dev/null bs=594 count=100001 status=none")
echo "table_page_draws_time_over_dd_594_byte_reads: $r x (100,001 pages against as many reads)"

r=$(pair_ratio "$pairs" "cd $work/big && exec $bin < /dev/null" \
  "tail -c 594 $work/big/driftfix.log | xxd -c 27")
echo "table_first_page_16M_over_tail_xxd: $r x (the viewer's start to its end against tail | xxd)"

if command -v xxd > /dev/null; then
  random_records "$work/random.txt"
  "$build/logwrite" --repeat 1000000 "$work/random.txt" "$work/random/DRIFTFIX.LOG"
  for mode in text csv; do
    r=$(pair_ratio "$pairs" "exec xxd -c 27 $work/random/DRIFTFIX.LOG" \
      "cd $work/random && exec $bin --$mode")
    echo "table_${mode}_random_speed_over_xxd: $r x (xxd's time over --$mode's: above 1 is faster)"
  done
fi

if bench_program ramscope_passes > /dev/null; then
  json=$work/passes.json
  google_bench ramscope_passes "$json" 0.5 --benchmark_repetitions="$pairs" \
    --benchmark_filter='BM_LivePass(HostClock|StillClock)/1'
  python3 - "$json" << 'EOF'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
def median(name):
    return next(b["real_time"] for b in runs
                if b["name"].startswith(name) and b.get("aggregate_name") == "median")
host, still = median("BM_LivePassHostClock/1"), median("BM_LivePassStillClock/1")
print(f"table_ramscope_pass_host_clock_over_still_clock: {host / still:.3f} x "
      f"({host / 1000:.2f} us against {still / 1000:.2f} us a pass)")
EOF
fi
