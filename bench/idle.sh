#!/usr/bin/env bash
# Both viewers idle in a real terminal (tmux, 80 x 25), each over 10 seconds: the CPU share of
# one core (the time on a processor from /proc/<pid>/schedstat), the wake-ups a second
# (context switches from /proc/<pid>/status) and the bytes sent to the terminal a second (the
# pane's output through pipe-pane).
set -euo pipefail
build=$(cd "$1" && pwd)
top=${2:-$(cd "$(dirname "$0")/.." && pwd)}
seconds=${IDLE_SECONDS:-10}
command -v tmux > /dev/null || {
  echo "idle: tmux missing, skipped" >&2
  exit 0
}
work=$(mktemp -d)
sock=idle-bench-$$
cleanup() {
  tmux -L "$sock" kill-server 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/log"
"$build/logwrite" "$top/tests/fixtures/driftlog/mixed.txt" "$work/log/DRIFTFIX.LOG"
printf 'set -g default-terminal tmux-256color\nset -g status off\n' > "$work/tmux.conf"

# idle NAME PROGRAM: the figures of PROGRAM started in the log's folder.
idle() {
  local name=$1 program=$2
  rm -f "$work/pid" "$work/out"
  printf 'cd %q; echo $$ > %q/pid; exec %q 2> /dev/null\n' "$work/log" "$work" "$program" \
    > "$work/run"
  tmux -L "$sock" -f "$work/tmux.conf" new-session -d -x 80 -y 25 -e LANG=C.UTF-8 \
    "sh $work/run"
  sleep 1.5
  local pid
  pid=$(cat "$work/pid")
  tmux -L "$sock" pipe-pane -o "cat >> $work/out"
  sleep 0.5
  cpu_ns() { awk '{ print $1 }' "/proc/$pid/schedstat"; }
  switches() { awk '/ctxt_switches/ { n += $2 } END { print n }' "/proc/$pid/status"; }
  bytes() { stat -c %s "$work/out" 2> /dev/null || echo 0; }
  local t0 c0 s0 b0 t1 c1 s1 b1
  t0=$(date +%s.%N) c0=$(cpu_ns) s0=$(switches) b0=$(bytes)
  sleep "$seconds"
  t1=$(date +%s.%N) c1=$(cpu_ns) s1=$(switches) b1=$(bytes)
  tmux -L "$sock" kill-server 2> /dev/null || true
  python3 -c "
t = $t1 - $t0
print(f'${name}_idle_cpu: {100.0 * ($c1 - $c0) / 1e9 / t:.3f} % of one core')
print(f'${name}_idle_wakeups: {($s1 - $s0) / t:.0f} /s')
print(f'${name}_idle_terminal_bytes: {($b1 - $b0) / t:.1f} B/s')
"
}
idle driftlog "$build/driftlog"
idle ramscope "$build/ramscope"
