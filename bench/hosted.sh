#!/usr/bin/env bash
# The hosted platform in a real terminal (tmux, 80 x 25, TERM=tmux-256color):
# - the CPU an idle console_demo uses while it polls for a key, over 5 seconds, as % of one core
#   (utime + stime from /proc/<pid>/stat);
# - the bytes the presenter writes to the terminal for one changed cell and for a change of
#   every cell, as tmux receives them from the pane (pipe-pane), averaged over many changes.
#   Each change is one key press to the demo (3: one cell, 4: all 2000 cells) followed by the
#   refresh at the next key poll, so the figures include the cursor's move away and back.
set -euo pipefail
build=$1
demo=$build/tests/console_demo
command -v tmux > /dev/null || {
  echo "hosted: tmux missing, skipped" >&2
  exit 0
}
work=$(mktemp -d)
sock=hosted-bench-$$
cleanup() {
  tmux -L "$sock" kill-server 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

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
