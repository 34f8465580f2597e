#!/usr/bin/env bash
# Keys from any stdin, bounded: /dev/zero, /dev/urandom and a 50 MB key file, headless and in a
# tmux pane, each ended by a signal after a second (status 128 + n, within half a second, the
# screen written, peak memory under 8 MB); 400,000 piped keys take no more memory than 1,000; a
# lone ESC on a pipe is Esc after the escape delay; both viewers idle in a terminal use almost
# no processor.
. "$(dirname "$0")/e2e_lib.bash"
need_tmux
driftlog=$build/driftlog
ramscope=$build/ramscope
logdir=$work/log
mkdir -p "$logdir"
"$build/logwrite" "$source_dir/tests/fixtures/driftlog/mixed.txt" "$logdir/DRIFTFIX.LOG"

# An input that a program would read without end must not cost memory: the optimised build
# runs under a cap on its address space, the sanitizer build (which reserves terabytes of it)
# under the sanitizer's own cap on resident memory. Only the optimised build's peak is a figure.
if grep -q '^SANITIZE:BOOL=ON' "$build/CMakeCache.txt" 2> /dev/null; then
  sanitized=true
  export ASAN_OPTIONS=hard_rss_limit_mb=400
else
  sanitized=false
  ulimit -v 1000000
fi

# The 50 MB key file: Up and Down again and again (a file, unlike a pipe, always has more).
(
  ulimit -f 60000
  yes $'\e[A\e[B' | head -c $((50 * 1024 * 1024)) > "$work/keys"
)
check "the 50 MB key file" [ "$(stat -c %s "$work/keys")" = $((50 * 1024 * 1024)) ]

peak_kb() { awk '/^VmHWM:/ { print $2 }' "/proc/$1/status" 2> /dev/null; }
# gone PID: until the process has ended (up to 2 s; then it is killed, so that no test leaves
# one behind).
gone() {
  for _ in $(seq 400); do
    [ -e "/proc/$1" ] || return 0
    sleep 0.005
  done
  kill -KILL "$1" 2> /dev/null
}
now_ms() { echo $(($(date +%s%N) / 1000000)); }
banner() { [ "$1" = "$driftlog" ] && echo "Driftlog: Version 2.58" || echo "Ramscope: Version 2.58"; }
memory_ok() { # NAME PEAK_KB
  $sanitized || check "$1: peak memory ${2:-?} kB, under 8 MB" [ "${2:-99999}" -lt 8192 ]
}

# headless NAME INPUT PROGRAM: PROGRAM with keys from INPUT and its dump in $work/out, sent
# SIGTERM after a second.
headless() {
  local name=$1 input=$2 program=$3 pid peak t0 status took
  (cd "$logdir" && exec "$program" < "$input" > "$work/out" 2> /dev/null) &
  pid=$!
  sleep 1
  peak=$(peak_kb "$pid")
  t0=$(now_ms)
  kill -TERM "$pid"
  gone "$pid"
  took=$(($(now_ms) - t0))
  wait "$pid"
  status=$?
  check "$name: ended by SIGTERM (status $status)" [ "$status" = 143 ]
  check "$name: within half a second ($took ms)" [ "$took" -lt 500 ]
  check "$name: the screen written" [ "$(wc -l < "$work/out")" = 25 ]
  check "$name: the screen is the program's" grep -qF "$(banner "$program")" "$work/out"
  memory_ok "$name" "$peak"
}

# in_pane NAME INPUT PROGRAM: PROGRAM drawing in a tmux pane with keys from INPUT (a file, a
# device or a FIFO), ended by Ctrl+C after a second.
in_pane() {
  local name=$1 input=$2 program=$3 pid peak t0 took
  start_pane 80 25 tmux-256color "$logdir" bash -c 'exec "$0" < "$1"' "$program" "$input"
  if ! wait_for "$(banner "$program")" > /dev/null; then
    fail "$name: nothing drawn"
    kill -KILL "$(pane_pid)" 2> /dev/null
    return
  fi
  sleep 1
  pid=$(pane_pid)
  peak=$(peak_kb "$pid")
  t0=$(now_ms)
  keys C-c
  gone "$pid"
  took=$(($(now_ms) - t0))
  wait_end > /dev/null
  check "$name: ended by Ctrl+C (status $(exit_status))" [ "$(exit_status)" = 130 ]
  check "$name: within half a second ($took ms)" [ "$took" -lt 500 ]
  check "$name: terminal modes restored" modes_kept
  # The final screen is written out below the shell's text; its first rows may have scrolled.
  check "$name: the last screen stays" grep -qF "$(banner "$program")" <<< "$(capture -S -30)"
  memory_ok "$name" "$peak"
}

for program in "$driftlog" "$ramscope"; do
  p=$(basename "$program")
  headless "$p < /dev/zero" /dev/zero "$program"
  headless "$p < 50 MB file" "$work/keys" "$program"
  in_pane "$p < /dev/zero in a pane" /dev/zero "$program"
  in_pane "$p < 50 MB file in a pane" "$work/keys" "$program"
done

# Random bytes soon hold ESC ESC, which is Esc: the program ends by it, or by the signal. Without
# their ESC bytes they run until the signal.
for program in "$driftlog" "$ramscope"; do
  p=$(basename "$program")
  (cd "$logdir" && exec "$program" < /dev/urandom > "$work/out" 2> /dev/null) &
  pid=$!
  sleep 1
  peak=$(peak_kb "$pid")
  kill -TERM "$pid" 2> /dev/null
  gone "$pid"
  wait "$pid"
  status=$?
  check "$p < /dev/urandom: ended by Esc or SIGTERM (status $status)" [ "$status" = 0 -o "$status" = 143 ]
  check "$p < /dev/urandom: the screen written" [ "$(wc -l < "$work/out")" = 25 ]
  [ -n "$peak" ] && memory_ok "$p < /dev/urandom" "$peak"
  for where in headless in_pane; do
    mkfifo "$work/random"
    tr -d '\033' < /dev/urandom > "$work/random" 2> /dev/null &
    writer=$!
    label="$p < /dev/urandom without ESC"
    [ "$where" = in_pane ] && label="$label in a pane"
    "$where" "$label" "$work/random" "$program"
    kill "$writer" 2> /dev/null
    wait "$writer" 2> /dev/null
    rm -f "$work/random"
  done
done

# Piped keys are read as they are taken: 400,000 of them cost what 1,000 cost. The peak is read
# once the pipe is empty, while the program still runs. A queue of every reading would add about
# 3 MB; the sanitizers' own allocations wander by a few hundred kB.
piped_peak() { # COUNT: the viewer's peak resident memory in kB for COUNT keys on a pipe
  (cd "$logdir" && python3 -c '
import array, fcntl, os, subprocess, sys, termios, threading, time
count, program = int(sys.argv[1]), sys.argv[2]
r, w = os.pipe()
viewer = subprocess.Popen([program], stdin=r, stdout=subprocess.DEVNULL)
os.close(r)
writer = threading.Thread(target=lambda: os.write(w, b"x" * count))
writer.start()
waiting = array.array("i", [1])
while writer.is_alive() or waiting[0] > 0:
    fcntl.ioctl(w, termios.FIONREAD, waiting)
    time.sleep(0.01)
time.sleep(0.1)
with open(f"/proc/{viewer.pid}/status") as status:
    print(next(l.split()[1] for l in status if l.startswith("VmHWM:")))
os.close(w)
viewer.wait()' "$1" "$driftlog")
}
few=$(piped_peak 1000)
many=$(piped_peak 400000)
check "400,000 piped keys: peak ${many} kB, as for 1,000 (${few} kB)" [ "$many" -le $((few + 1024)) ]

# A lone ESC on a pipe is Esc once the escape delay passes, though the pipe stays open.
for program in "$driftlog" "$ramscope"; do
  p=$(basename "$program")
  mkfifo "$work/esc"
  (printf '\033'; exec sleep 3) > "$work/esc" &
  writer=$!
  t0=$(now_ms)
  (cd "$logdir" && exec "$program" < "$work/esc" > "$work/out" 2> /dev/null)
  status=$?
  took=$(($(now_ms) - t0))
  kill "$writer"
  wait "$writer" 2> /dev/null
  rm -f "$work/esc"
  check "$p: a lone ESC on a pipe ends it (status $status)" [ "$status" = 0 ]
  check "$p: a lone ESC on a pipe ends it soon ($took ms)" [ "$took" -lt 1500 ]
done

# Idle in a terminal: a generous limit (bench/hosted.sh gives the figure). A signal ends the
# long wait for a key at once.
for program in "$driftlog" "$ramscope"; do
  p=$(basename "$program")
  start_pane 80 25 tmux-256color "$logdir" "$program"
  wait_for "$(banner "$program")" > /dev/null || fail "$p: idle: nothing drawn"
  sleep 0.5
  pid=$(pane_pid)
  c0=$(awk '{ print $1 }' "/proc/$pid/schedstat")
  sleep 3
  c1=$(awk '{ print $1 }' "/proc/$pid/schedstat")
  share=$(((c1 - c0) / 30000)) # hundredths of a percent of one core
  check "$p: idle in a terminal uses ${share}/100 % of a core, under 1 %" [ "$share" -lt 100 ]
  t0=$(now_ms)
  kill -TERM "$pid"
  gone "$pid"
  took=$(($(now_ms) - t0))
  wait_end > /dev/null
  check "$p: idle, SIGTERM ends it (status $(exit_status))" [ "$(exit_status)" = 143 ]
  check "$p: idle, SIGTERM ends it within half a second ($took ms)" [ "$took" -lt 500 ]
done

finish stdin_keys
