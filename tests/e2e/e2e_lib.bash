# Shared by the end-to-end scripts: a work folder and a private tmux server (both removed at
# exit; KEEP_WORK=1 keeps the folder for a look), check counting with the closing "N passed,
# N failed" line, and a pane whose program runs from a shell that notes `stty -g` before and
# after, the exit status, stderr and the pid.
# Sourced with the build folder and the source folder as $1 and $2 (the source folder defaults
# to the tree this file is in, for scripts run by hand with the build folder alone).
set -u
build=$(cd "$1" && pwd)
source_dir=$(cd "${2:-$(dirname "${BASH_SOURCE[0]}")/../..}" && pwd)
work=$(mktemp -d)
sock=e2e-$(basename "$0" .sh)-$$-$RANDOM
failures=0
checks=0
ulimit -c 0  # signals that dump core (SIGXCPU, SIGXFSZ ...) leave no core files behind

# The signals whose default action ends a process and that the programs end on in order: the
# terminal restored, the dump written when headless, then the end by the same signal.
end_signals="INT TERM HUP PIPE ALRM USR1 USR2 VTALRM PROF XCPU XFSZ IO PWR STKFLT RTMIN RTMAX"

cleanup() {
  tmux -L "$sock" kill-server 2> /dev/null
  if [ -n "${KEEP_WORK:-}" ]; then
    echo "work folder kept: $work"
  else
    rm -rf "$work"
  fi
}
trap cleanup EXIT

# need_tmux: skips the script (status 77) where tmux is missing.
need_tmux() {
  command -v tmux > /dev/null || {
    echo "tmux is missing"
    exit 77
  }
}

pass() { checks=$((checks + 1)); }
fail() {
  checks=$((checks + 1))
  failures=$((failures + 1))
  echo "FAIL: $*"
}
check() { # description, then a command that must succeed
  local what=$1
  shift
  if "$@"; then pass; else fail "$what"; fi
}
same() { # description, expected text, actual text
  if [ "$2" = "$3" ]; then
    pass
  else
    fail "$1"
    diff <(printf '%s\n' "$2") <(printf '%s\n' "$3") | head -20
  fi
}

# finish [NAME]: the closing line ("NAME: " before it when given); fails if any check failed.
finish() {
  echo "${1:+$1: }$((checks - failures)) passed, $failures failed"
  [ "$failures" -eq 0 ]
}

# new_server ARGS...: a fresh server for this script's socket, with its session (ARGS for
# new-session). A server that is still going away can refuse the first tries.
new_server() {
  tmux -L "$sock" kill-server 2> /dev/null
  for _ in $(seq 20); do
    tmux -L "$sock" -f "$work/tmux.conf" new-session -d "$@" 2> /dev/null && return 0
    sleep 0.1
  done
  echo "tmux did not start"
  return 1
}

# tmux_conf TERM: the server's settings; an empty TERM keeps tmux's own default-terminal.
tmux_conf() {
  {
    [ -n "$1" ] && echo "set -g default-terminal $1"
    echo "set -g status off"
  } > "$work/tmux.conf"
}

# start_pane WIDTH HEIGHT TERM DIR COMMAND...: a fresh server whose pane runs COMMAND in DIR
# from a shell that notes `stty -g` before and after (before, after), the exit status (rc),
# stderr (stderr) and the program's pid (pid), all in $work. LANG is $pane_lang (C.UTF-8 when
# unset), LC_ALL is $pane_lc_all (empty when unset).
start_pane() {
  local width=$1 height=$2 term=$3 dir=$4
  shift 4
  rm -f "$work"/pid "$work"/rc "$work"/before "$work"/after "$work"/stderr
  tmux_conf "$term"
  local w
  w=$(printf %q "$work")
  {
    echo "trap 'true' INT"
    echo "cd $(printf %q "$dir")"
    echo "stty -g > $w/before"
    echo "sh -c 'echo \$\$ > $w/pid; exec \"\$@\"' sh $(printf '%q ' "$@") 2> $w/stderr"
    echo "echo \$? > $w/rc"
    echo "stty -g > $w/after"
    echo "exec sleep 600"
  } > "$work/run"
  new_server -x "$width" -y "$height" -e LANG="${pane_lang:-C.UTF-8}" -e LC_ALL="${pane_lc_all-}" \
    "bash --norc --noprofile $w/run"
}

# start_shell WIDTH HEIGHT TERM: a fresh server whose pane runs an interactive shell.
start_shell() {
  tmux_conf "$3"
  new_server -x "$1" -y "$2" -e LANG=C.UTF-8 -e LC_ALL= -e PS1='$ ' "bash --norc --noprofile -i"
  wait_for '$' > /dev/null
}

capture() { tmux -L "$sock" capture-pane -p "$@"; }
keys() { tmux -L "$sock" send-keys "$@"; }
pane_pid() { cat "$work/pid"; }
exit_status() { cat "$work/rc" 2> /dev/null; }
modes_kept() { [ -s "$work/before" ] && cmp -s "$work/before" "$work/after"; }

# wait_for TEXT: until the pane shows it (up to 5 s).
wait_for() {
  for _ in $(seq 100); do
    capture | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  echo "timed out waiting for: $1"
  capture
  return 1
}

# wait_screen EXPECTED: until the pane shows exactly this screen (up to 5 s).
wait_screen() {
  for _ in $(seq 100); do
    [ "$(capture)" = "$1" ] && return 0
    sleep 0.05
  done
  return 1
}

# wait_end: until the pane's program has ended and the modes after it are noted (up to 5 s).
wait_end() {
  for _ in $(seq 100); do
    [ -s "$work/after" ] && return 0
    sleep 0.05
  done
  echo "the program did not end"
  capture
  return 1
}
