#!/usr/bin/env bash
# The speed table of the README: each figure as a ratio against its anchor measured in the
# same run, as interleaved pairs, the median of the pairs' ratios (pairs.bash; PAIRS, 11 at
# least). Lines "table_NAME: RATIO x (what against what)".
# - DRIFTLOG.COM's instructions a PgUp (dos_instructions.sh) against the goal of 40,000, and
#   its milliseconds a key in DOSBox at 3000 cycles (dosbox.sh) against the goal of 13 ms;
# - the viewer's page draws (100,000 keys on a 1,000,000-record log, headless) against as many
#   594-byte reads (a page of 22 records) by dd;
# - the first page of a 16,000,000-record log against tail -c 594 LOG | xxd -c 27;
# - --text and --csv on 1,000,000 random records of every kind against xxd -c 27;
# - a ramscope live pass on the host's clock against one on a still clock (the price of
#   reading the host's time).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
top=${2:-$(dirname "$here")}
pairs=${PAIRS:-11}
bin=$build/driftlog
# shellcheck source=bench/pairs.bash
source "$here/pairs.bash"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ulimit -f 1000000 # 512-byte blocks: the big log is 432 MB, sparse

ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.3f", a / b}'; }

dos=$(bash "$here/dos_instructions.sh" "$build" "$top" | awk '{print $2}')
if [ "$dos" != skipped ]; then
  echo "table_dos_pgup_instructions_over_goal: $(ratio "$dos" 40000) x ($dos instructions a PgUp against 40,000)"
fi
dosbox=$(bash "$here/dosbox.sh" "$build" "$top" | awk '/^dosbox_ms_per_key:/ {print $2}')
if [ "$dosbox" != skipped ]; then
  echo "table_dosbox_ms_per_key_over_goal: $(ratio "$dosbox" 13) x ($dosbox ms a key at 3000 cycles against 13 ms)"
fi

fixture=$top/tests/fixtures/driftlog/mixed.txt
mkdir -p "$work/big" "$work/million" "$work/random"
records=16000000
truncate -s $((records * 27)) "$work/big/driftfix.log"
"$build/logwrite" "$fixture" "$work/tail.log"
tail_bytes=$(stat -c %s "$work/tail.log")
dd if="$work/tail.log" of="$work/big/driftfix.log" bs=1 seek=$((records * 27 - tail_bytes)) \
  conv=notrunc status=none
"$build/logwrite" --repeat 1000000 "$fixture" "$work/million/driftfix.log"

pattern=$'\e[5~\e[5~\e[5~\e[A\e[B\e[6~\e[6~\e[B\e[A\e[H\e[6~\e[B\e[A\e[6~\e[5~\e[5~\e[F\e[A\e[A\e[B'
for _ in $(seq 5000); do printf '%s' "$pattern"; done > "$work/keys"
r=$(pair_ratio "$pairs" "cd $work/million && exec $bin < $work/keys" \
  "exec dd if=$work/big/driftfix.log of=/dev/null bs=594 count=100001 status=none")
echo "table_page_draws_time_over_dd_594_byte_reads: $r x (100,001 pages against as many reads)"

r=$(pair_ratio "$pairs" "cd $work/big && exec $bin < /dev/null" \
  "tail -c 594 $work/big/driftfix.log | xxd -c 27")
echo "table_first_page_16M_over_tail_xxd: $r x (the viewer's start to its end against tail | xxd)"

if command -v xxd > /dev/null; then
  python3 - "$work/random.txt" << 'EOF'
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
  "$build/logwrite" --repeat 1000000 "$work/random.txt" "$work/random/DRIFTFIX.LOG"
  for mode in text csv; do
    r=$(pair_ratio "$pairs" "exec xxd -c 27 $work/random/DRIFTFIX.LOG" \
      "cd $work/random && exec $bin --$mode")
    echo "table_${mode}_random_speed_over_xxd: $r x (xxd's time over --$mode's: above 1 is faster)"
  done
fi

passes=$build/bench/ramscope_passes
[ -x "$passes" ] || passes=$build/ramscope_passes
if [ -x "$passes" ]; then
  json=$work/passes.json
  "$passes" --benchmark_format=json --benchmark_min_time=0.5 --benchmark_repetitions="$pairs" \
    --benchmark_filter='BM_LivePass(HostClock|StillClock)/1' > "$json" 2> /dev/null ||
    "$passes" --benchmark_format=json --benchmark_min_time=0.5s --benchmark_repetitions="$pairs" \
      --benchmark_filter='BM_LivePass(HostClock|StillClock)/1' > "$json"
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
