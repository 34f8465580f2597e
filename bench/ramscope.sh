#!/usr/bin/env bash
# Ramscope's figures: live passes per second and cells changed per pass (in-process, simulated
# at128+mca chip, headless console), and an idle ramscope in a real terminal (tmux): CPU share
# of one core and the bytes sent to the terminal per second while only the clock ticks.
set -euo pipefail
build=$1
bench=$build/bench/ramscope_passes
[ -x "$bench" ] || bench=$build/ramscope_passes
json=$(mktemp)
work=$(mktemp -d)
sock=ramscope-bench-$$
cleanup() {
  tmux -L "$sock" kill-server 2> /dev/null || true
  rm -rf "$json" "$work"
}
trap cleanup EXIT

"$bench" --benchmark_format=json --benchmark_min_time=1 > "$json" 2> /dev/null ||
  "$bench" --benchmark_format=json --benchmark_min_time=1s > "$json"
python3 - "$json" << 'PY'
import json, sys
runs = {b["name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"]}
host = runs["BM_LivePassHostClock/1"]
unblocked = runs["BM_LivePassHostClock/0"]
still = runs["BM_LivePassStillClock/1"]
print(f"ramscope_live_passes: {host['passes_per_s']:.0f} passes/s")
print(f"ramscope_pass_time: {host['real_time'] / 1000:.1f} us")
print(f"ramscope_pass_time_without_signal_blocking: {unblocked['real_time'] / 1000:.1f} us")
print(f"ramscope_chars_printed_per_pass_host_clock: {host['chars_per_pass']:.4f} chars")
print(f"ramscope_cells_changed_per_pass_host_clock: {host['cells_per_pass']:.4f} cells")
print(f"ramscope_chars_printed_per_pass_unchanged: {still['chars_per_pass']:.4f} chars")
print(f"ramscope_cells_changed_per_pass_unchanged: {still['cells_per_pass']:.4f} cells")
PY

if ! command -v tmux > /dev/null; then
  echo "ramscope_idle_cpu: skipped (no tmux)"
  exit 0
fi
# The pane's output is copied to a file; the program's CPU time comes from /proc.
printf 'echo $$ > %s/pid\nexec env RAMSCOPE_CMOS=at128+mca %s 2> /dev/null\n' "$work" "$build/ramscope" > "$work/run"
tmux -L "$sock" -f /dev/null new-session -d -x 80 -y 25 "env LANG=C.UTF-8 sh $work/run"
tmux -L "$sock" set -g status off > /dev/null
sleep 1.5
pid=$(cat "$work/pid")
tmux -L "$sock" pipe-pane -o "cat >> $work/out"
sleep 0.5
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
bytes() { stat -c %s "$work/out" 2> /dev/null || echo 0; }
hz=$(getconf CLK_TCK)
t0=$(date +%s.%N)
c0=$(ticks)
b0=$(bytes)
sleep 5
c1=$(ticks)
b1=$(bytes)
t1=$(date +%s.%N)
tmux -L "$sock" send-keys Escape
python3 -c "
t = $t1 - $t0
print(f'ramscope_idle_cpu: {100.0 * ($c1 - $c0) / $hz / t:.2f} % of one core')
print(f'ramscope_idle_terminal_bytes: {($b1 - $b0) / t:.1f} B/s')
"
