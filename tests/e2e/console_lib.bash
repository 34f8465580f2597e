# Shared by the console_*.sh end-to-end scripts: a private tmux server running console_demo in
# an 80 x 25 pane (LANG=C.UTF-8), with the pane's terminal modes noted before and after.
# Sourced with the build folder and the source folder as $1 and $2.
set -u
build=$(cd "$1" && pwd)
demo=$build/tests/console_demo
command -v tmux > /dev/null || {
  echo "tmux is missing"
  exit 77
}
[ -x "$demo" ] || {
  echo "no $demo"
  exit 1
}
work=$(mktemp -d)
sock=console-e2e-$$-$RANDOM
failures=0
checks=0

cleanup() {
  tmux -L "$sock" kill-server 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT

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

# start_pane WIDTH HEIGHT TERM COMMAND...: a fresh server whose pane runs COMMAND in a shell that
# notes `stty -g` before and after, the exit status, and the program's pid. LANG is $pane_lang
# (C.UTF-8 when unset).
start_pane() {
  local width=$1 height=$2 term=$3
  shift 3
  rm -f "$work"/pid "$work"/rc "$work"/before "$work"/after "$work"/stderr
  printf 'set -g default-terminal %s\nset -g status off\n' "$term" > "$work/tmux.conf"
  {
    echo "trap 'true' INT"
    echo "cd $(printf %q "$work")"
    echo "stty -g > before"
    echo "sh -c 'echo \$\$ > pid; exec \"\$@\"' sh $(printf '%q ' "$@") 2> stderr"
    echo "echo \$? > rc"
    echo "stty -g > after"
    echo "exec sleep 600"
  } > "$work/run"
  new_server -x "$width" -y "$height" \
    -e LANG="${pane_lang:-C.UTF-8}" -e LC_ALL= "bash --norc --noprofile $work/run"
}

# start_shell WIDTH HEIGHT TERM: a fresh server whose pane runs an interactive shell.
start_shell() {
  printf 'set -g default-terminal %s\nset -g status off\n' "$3" > "$work/tmux.conf"
  new_server -x "$1" -y "$2" -e LANG=C.UTF-8 -e LC_ALL= -e PS1='$ ' "bash --norc --noprofile -i"
  wait_for '$' > /dev/null
}

capture() { tmux -L "$sock" capture-pane -p "$@"; }
keys() { tmux -L "$sock" send-keys "$@"; }

# Waits (up to 5 s) until the pane shows TEXT.
wait_for() {
  for _ in $(seq 100); do
    capture | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  echo "timed out waiting for: $1"
  capture
  return 1
}

# Waits (up to 5 s) until the program has ended and the modes after it are noted.
wait_end() {
  for _ in $(seq 100); do
    [ -s "$work/after" ] && return 0
    sleep 0.05
  done
  echo "the program did not end"
  capture
  return 1
}

demo_pid() { cat "$work/pid"; }
exit_status() { cat "$work/rc"; }
modes_kept() { [ -s "$work/before" ] && cmp -s "$work/before" "$work/after"; }

finish() {
  echo "$((checks - failures)) passed, $failures failed"
  [ "$failures" -eq 0 ]
}
