#!/usr/bin/env bash
# Every way out of the demo in a real terminal restores the terminal's modes (stty -g the same
# before and after) and leaves the last screen readable: Ctrl+C, every end signal, a fatal
# console error, an uncaught exception. A signal ends the process by that signal, as the shell expects.
. "$(dirname "$0")/console_lib.bash"

# way_out NAME EXPECTED_STATUS ACTION...: starts the demo, presses a key, runs ACTION.
way_out() {
  local name=$1 status=$2
  shift 2
  start_pane 80 25 tmux-256color "$work" "$demo"
  wait_for "line 15" > /dev/null || {
    fail "$name: the demo did not start"
    return
  }
  keys a
  wait_for "key: 97" > /dev/null || fail "$name: the key did not arrive"
  "$@"
  if ! wait_end; then
    fail "$name: the demo did not end"
    return
  fi
  check "$name: exit status $(exit_status), want $status" [ "$(exit_status)" = "$status" ]
  check "$name: stty -g the same before and after" modes_kept
  local screen
  screen=$(capture)
  check "$name: the last screen stays" grep -qF "key: 97" <<< "$screen"
  check "$name: the glyphs stay" grep -qF "╔╩╦╠═╬" <<< "$screen"
  if [ "$status" != 134 ]; then
    check "$name: nothing on stderr: $(cat "$work/stderr")" [ ! -s "$work/stderr" ]
  fi
}

send_signal() { kill -s "$1" "$(pane_pid)"; }

way_out "Ctrl+C" 130 keys C-c
for sig in $end_signals; do
  way_out "SIG$sig" $((128 + $(kill -l "$sig"))) send_signal "$sig"
done

# The key 1 locates outside the print window: the fatal report, then an orderly end (status 0).
way_out "fatal error" 0 keys 1
check "fatal error: its message stays" grep -qF "Illegal function call" <<< "$(capture)"

# An uncaught exception: the terminal is restored before the process aborts.
way_out "uncaught exception" 134 keys 2
check "uncaught exception: reported on stderr" grep -qF "the demo's own failure" "$work/stderr"

# Ctrl+Z stops the demo with the terminal given back; fg takes it again and redraws.
start_shell 80 25 tmux-256color
keys "stty -g > $work/shell_modes; $demo" Enter
wait_for "line 15" > /dev/null || fail "Ctrl+Z: the demo did not start"
keys C-z
wait_for "Stopped" > /dev/null || fail "Ctrl+Z: the demo did not stop"
keys "stty -g > $work/stopped_modes" Enter
sleep 0.3
check "Ctrl+Z: the shell has its modes while the demo is stopped" \
  cmp -s "$work/shell_modes" "$work/stopped_modes"
keys fg Enter
wait_for "line 15" > /dev/null || fail "Ctrl+Z: fg did not redraw the demo"
keys b
wait_for "key: 98" > /dev/null || fail "Ctrl+Z: keys after fg did not arrive"
keys Escape
sleep 0.3
keys "stty -g > $work/end_modes" Enter
sleep 0.3
check "Ctrl+Z: modes after the end" cmp -s "$work/shell_modes" "$work/end_modes"

finish
