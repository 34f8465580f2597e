# Shared by the driftlog_*.sh end-to-end scripts: the built viewer and logwrite, a work folder,
# a private tmux server with an 80 x 25 pane (LANG=C.UTF-8), checks and a summary.
# Sourced with the build folder and the source folder as $1 and $2.
set -u
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
bin=$build/driftlog
logwrite=$build/logwrite
fixtures=$source_dir/tests/fixtures/driftlog
for program in "$bin" "$logwrite"; do
  [ -x "$program" ] || {
    echo "no $program"
    exit 1
  }
done
work=$(mktemp -d)
sock=driftlog-e2e-$$-$RANDOM
failures=0
checks=0
cleanup() {
  tmux -L "$sock" kill-server 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT

check() { # description, then a command that must succeed
  local what=$1
  shift
  checks=$((checks + 1))
  if ! "$@"; then
    failures=$((failures + 1))
    echo "FAIL: $what"
  fi
}
same() { # description, expected text, actual text
  checks=$((checks + 1))
  if [ "$2" != "$3" ]; then
    failures=$((failures + 1))
    echo "FAIL: $1"
    diff <(printf '%s\n' "$2") <(printf '%s\n' "$3") | head -20
  fi
}

# The screen after Esc: rows 4-23 of the page moved up to rows 3-22, rows 23-25 blank.
after_esc() {
  sed -n '1,2p' <<< "$1"
  sed -n '4,23p' <<< "$1"
  printf '\n\n\n'
}

# start_pane DIR COMMAND...: a fresh server whose pane runs COMMAND in DIR from a shell that
# notes `stty -g` before and after, the exit status and the program's pid.
start_pane() {
  local dir=$1
  shift
  tmux -L "$sock" kill-server 2> /dev/null
  rm -f "$work"/pid "$work"/rc "$work"/before "$work"/after "$work"/stderr
  {
    echo "trap 'true' INT"
    echo "cd $(printf %q "$dir")"
    echo "stty -g > $work/before"
    echo "sh -c 'echo \$\$ > $work/pid; exec \"\$@\"' sh $(printf '%q ' "$@") 2> $work/stderr"
    echo "echo \$? > $work/rc"
    echo "stty -g > $work/after"
    echo "exec sleep 600"
  } > "$work/run"
  printf 'set -g default-terminal tmux-256color\nset -g status off\n' > "$work/tmux.conf"
  tmux -L "$sock" -f "$work/tmux.conf" new-session -d -x 80 -y 25 \
    -e LANG=C.UTF-8 -e LC_ALL= "bash --norc --noprofile $work/run"
}
capture() { tmux -L "$sock" capture-pane -p; }
keys() { tmux -L "$sock" send-keys "$@"; }
cursor() { tmux -L "$sock" display -p '#{cursor_y} #{cursor_x}'; }
wait_for() { # TEXT: until the pane shows it (5 s)
  for _ in $(seq 100); do
    capture | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  echo "timed out waiting for: $1"
  capture
  return 1
}
wait_screen() { # EXPECTED: until the pane shows exactly this screen (5 s)
  for _ in $(seq 100); do
    [ "$(capture)" = "$1" ] && return 0
    sleep 0.05
  done
  return 1
}
wait_end() {
  for _ in $(seq 100); do
    [ -s "$work/after" ] && return 0
    sleep 0.05
  done
  echo "the program did not end"
  capture
  return 1
}
modes_kept() { [ -s "$work/before" ] && cmp -s "$work/before" "$work/after"; }

finish() {
  echo "$((checks - failures)) passed, $failures failed"
  [ "$failures" -eq 0 ]
}
