#!/usr/bin/env bash
# The hosted platform in a real terminal (tmux, 80 x 25, TERM=tmux-256color):
# - the CPU an idle console_demo uses while it polls for a key, over 5 seconds, as % of one core
#   (utime + stime from /proc/<pid>/stat); it may change its screen at any time, so it is
#   looked at every 10 ms;
# - the bytes the presenter writes to the terminal for one changed cell and for a change of
#   every cell, as tmux receives them from the pane (pipe-pane), averaged over many changes.
#   Each change is one key press to the demo (3: one cell, 4: all 2000 cells) followed by the
#   refresh at the next key poll, so the figures include the cursor's move away and back;
# - both viewers idle, and driftlog --follow (which looks at the log's length at each wait for
#   a key), each over 10 seconds (IDLE_SECONDS): the CPU share of one core (the time
#   on a processor from /proc/<pid>/schedstat), the wake-ups a second (context switches from
#   /proc/<pid>/status) and the bytes sent to the terminal a second (through pipe-pane).
# shellcheck source=bench/lib.bash
source "$(dirname "$0")/lib.bash"
seconds=${IDLE_SECONDS:-10}
demo=$build/tests/console_demo
command -v tmux > /dev/null || {
  echo "hosted: tmux missing, skipped" >&2
  exit 0
}
sock=hosted-bench-$$
at_exit "tmux -L $sock kill-server 2> /dev/null"

printf 'set -g default-terminal tmux-256color\nset -g status off\n' > "$work/tmux.conf"
echo "echo \$\$ > $work/pid; exec $demo" > "$work/run"
tmux -L "$sock" -f "$work/tmux.conf" new-session -d -x 80 -y 25 -e LANG=C.UTF-8 \
  "sh $work/run"
for _ in $(seq 100); do
  tmux -L "$sock" capture-pane -p | grep -qF "line 15" && break
  sleep 0.05
done
pid=$(cat "$work/pid")
sleep 0.5

ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
t0=$(ticks)
sleep 5
t1=$(ticks)
awk -v d=$((t1 - t0)) -v hz="$hz" 'BEGIN { printf "hosted_idle_cpu: %.2f %%\n", 100 * d / (hz * 5) }'

# bytes_per KEY COUNT: the average bytes written for one press of KEY.
bytes_per() {
  local key=$1 count=$2
  : > "$work/bytes"
  tmux -L "$sock" pipe-pane -O "cat >> $work/bytes"
  sleep 0.2
  for _ in $(seq "$count"); do
    tmux -L "$sock" send-keys "$key"
    sleep 0.02
  done
  sleep 0.5
  tmux -L "$sock" pipe-pane
  sleep 0.1
  # BENCH_KEEP=PREFIX keeps the bytes (made visible) for a look at what is sent.
  [ -n "${BENCH_KEEP:-}" ] && cat -v "$work/bytes" > "$BENCH_KEEP.$key"
  echo $(($(wc -c < "$work/bytes") / count))
}
echo "hosted_bytes_one_cell: $(bytes_per 3 100) bytes"
echo "hosted_bytes_full_screen: $(bytes_per 4 40) bytes"
tmux -L "$sock" kill-server 2> /dev/null || true

mkdir "$work/log"
"$build/logwrite" "$fixture" "$work/log/DRIFTFIX.LOG"

# idle NAME PROGRAM [ARG]...: the figures of PROGRAM started in the log's folder.
idle() {
  local name=$1 program=$2 args=
  [ $# -gt 2 ] && args=$(printf ' %q' "${@:3}")
  rm -f "$work/pid" "$work/out"
  printf 'cd %q; echo $$ > %q/pid; exec %q%s 2> /dev/null\n' "$work/log" "$work" "$program" \
    "$args" > "$work/run"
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
idle driftlog_follow "$build/driftlog" --follow
idle ramscope "$build/ramscope"
