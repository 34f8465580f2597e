#!/usr/bin/env bash
# Odd terminals and failed output: a terminal that cannot address the cursor (or no known TERM)
# is refused before anything is drawn; terminals without an alternate screen get the prompt
# where the program left the cursor; the final screen keeps its colours; a final screen or dump
# that cannot be written (a full disk, a terminal that hung up) is an error.
. "$(dirname "$0")/driftlog_lib.bash"
need_tmux
ramscope=$build/ramscope

logdir=$work/log
mkdir -p "$logdir" "$work/empty"
"$logwrite" "$fixtures/mixed.txt" "$logdir/DRIFTFIX.LOG"
home_screen=$(cat "$fixtures/mixed_home.screen")
blank() { [ -z "$(capture | tr -d ' \n')" ]; }

# ---- Refused: one line on stderr naming what is missing, status 1, nothing drawn.
while read -r term want; do
  pane_term=$term
  [ "$term" = - ] && pane_term=tmux-256color
  for program in "$bin" "$ramscope"; do
    name=$(basename "$program")
    if [ "$term" = - ]; then
      start_pane 80 25 "$pane_term" "$logdir" env -u TERM "$program"
    else
      start_pane 80 25 "$pane_term" "$logdir" env TERM="$term" "$program"
    fi
    wait_end || fail "$name TERM=$term: did not end"
    check "$name TERM=$term: status 1 ($(exit_status))" [ "$(exit_status)" = 1 ]
    check "$name TERM=$term: one line: $(cat "$work/stderr")" \
      [ "$(cat "$work/stderr")" = "$name: cannot drive $want" ]
    check "$name TERM=$term: nothing drawn" blank
    check "$name TERM=$term: modes kept" modes_kept
  done
done << 'EOF'
dumb TERM=dumb: no cursor addressing (cup)
lpr TERM=lpr: a hard-copy terminal (hc)
no-such-terminal-type-here TERM=no-such-terminal...: unknown terminal type
- the terminal: TERM is not set
EOF

# ---- LINES and COLUMNS left over from another window: the size the terminal reports wins,
# in both directions.
for stale in "LINES=24 COLUMNS=80" "LINES=25 COLUMNS=70" "LINES=60 COLUMNS=200"; do
  start_pane 80 25 tmux-256color "$logdir" env $stale "$bin"
  check "$stale in an 80 x 25 pane: the viewer starts" wait_for "Press Up"
  keys Home
  check "$stale: Home" wait_screen "$home_screen"
  keys Escape
  check "$stale: ends on Esc, status 0" wait_end && [ "$(exit_status)" = 0 ]
done
start_pane 80 24 tmux-256color "$logdir" env LINES=25 COLUMNS=80 "$bin"
wait_end || fail "LINES=25 in an 80 x 24 pane: did not end"
check "LINES=25 in an 80 x 24 pane: too small ($(cat "$work/stderr"))" \
  [ "$(cat "$work/stderr")" = "driftlog: the terminal is 80 x 24; it needs at least 80 columns and 25 rows" ]

# ---- Ctrl+L draws the whole screen again, over whatever else wrote to the terminal; the
# program sees no key (ramscope would switch its RAM on any other).
start_pane 80 25 tmux-256color "$logdir" "$bin"
wait_for "Press Up" > /dev/null
keys Home
wait_screen "$home_screen" || fail "Ctrl+L: Home"
printf '\033[2J\033[5;5Hsomething else wrote here' > "$(tmux -L "$sock" display -p '#{pane_tty}')"
check "Ctrl+L: the screen was written over" wait_for "something else wrote here"
keys C-l
check "Ctrl+L: driftlog's screen is whole again" wait_screen "$home_screen"
keys Escape
wait_end || fail "Ctrl+L: did not end"
same "Ctrl+L: then Esc as ever" "$(after_esc "$home_screen")" "$(capture)"
start_pane 80 25 tmux-256color "$logdir" env RAMSCOPE_CMOS=at64+mca "$ramscope"
check "Ctrl+L, ramscope: the RTC RAM's grid" wait_for "  ** CMOS RTC RAM **"
printf '\033[2J' > "$(tmux -L "$sock" display -p '#{pane_tty}')"
keys C-l
check "Ctrl+L, ramscope: redrawn, still the RTC RAM's grid" wait_for "  ** CMOS RTC RAM **"
check "Ctrl+L, ramscope: not switched" [ -z "$(capture | grep -F '** 82360(MCA)-type CMOS RAM **')" ]
keys Escape
wait_end || fail "Ctrl+L, ramscope: did not end"

# ---- Without an alternate screen (linux, vt100) the prompt comes where the cursor was left.
for term in linux vt100; do
  start_pane 80 25 "$term" "$work/empty" "$bin"
  wait_end || fail "$term missing log: did not end"
  check "$term missing log: the message stays on row 2" \
    [ "$(capture | sed -n 2p)" = "Driftlog: ** DRIFTFIX.LOG is not in the current directory. **" ]
  check "$term missing log: the cursor on row 3, column 1 ($(cursor))" [ "$(cursor)" = "2 0" ]

  start_pane 80 25 "$term" "$logdir" "$bin"
  wait_for "Press Up" > /dev/null || fail "$term: the viewer did not start"
  keys Home
  wait_screen "$home_screen" || fail "$term: Home"
  keys Escape
  wait_end || fail "$term Esc: did not end"
  same "$term Esc: the screen stays" "$(after_esc "$home_screen")" "$(capture)"
  check "$term Esc: the cursor on row 23, column 1 ($(cursor))" [ "$(cursor)" = "22 0" ]
  check "$term Esc: modes kept" modes_kept
done

# ---- The final screen left in the terminal keeps its colours: ramscope's warnings in colour
# 15 (bright white), its banner in the terminal's own.
start_pane 80 25 tmux-256color "$work" env RAMSCOPE_CMOS=none "$ramscope"
wait_end || fail "colours: ramscope did not end"
coloured=$(capture -e)
bright=$'\e[97m'
check "colours: the first warning in bright white" \
  [ "$(sed -n 1p <<< "$coloured")" = "${bright}Ramscope: ** No CMOS RTC RAM is available in this machine. **" ]
check "colours: the banner in the terminal's own colours" \
  grep -q $'^\e\[39mRamscope: Version 2.58 ' <<< "$(sed -n 3p <<< "$coloured")"
check "colours: the text the same as the screen" \
  [ "$(capture | sed -n 2p)" = "Ramscope: ** No 82360SL(MCA)-type CMOS RAM is available in this machine. **" ]

# ---- A final screen that cannot be written: one line on stderr, status 1; a closed pipe is
# not reported.
for program in "$bin" "$ramscope"; do
  name=$(basename "$program")
  (cd "$logdir" && "$program" < /dev/null > /dev/full 2> "$work/err")
  status=$?
  check "$name > /dev/full: status 1 ($status)" [ "$status" = 1 ]
  check "$name > /dev/full: one line: $(cat "$work/err")" \
    [ "$(head -1 "$work/err")" = "$name: cannot write the final screen: No space left on device" ]
done
(cd "$logdir" && "$bin" < /dev/null 2> "$work/err" | true)
check "a closed pipe: nothing on stderr" [ ! -s "$work/err" ]

# A terminal that hangs up under the viewer (a pseudo-terminal whose other side closes): the
# hangup ends it, and the final screen that cannot be written any more is said on stderr.
cat > "$work/hangup.py" << 'EOF'
import fcntl, os, pty, struct, sys, termios, time
program, folder, errors = sys.argv[1:4]
pid, fd = pty.fork()
if pid == 0:
    os.chdir(folder)
    os.dup2(os.open(errors, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644), 2)
    os.environ["TERM"] = "xterm"
    os.execv(program, [program])
fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
seen, deadline = b"", time.time() + 5
while b"Press" not in seen and time.time() < deadline:
    try:
        seen += os.read(fd, 65536)
    except OSError:
        break
os.close(fd)
_, status = os.waitpid(pid, 0)
print(os.WEXITSTATUS(status) if os.WIFEXITED(status) else 128 + os.WTERMSIG(status))
EOF
status=$(python3 "$work/hangup.py" "$bin" "$logdir" "$work/err")
check "hangup: ended by SIGHUP ($status)" [ "$status" = 129 ]
check "hangup: the unwritten final screen is said: $(cat "$work/err")" \
  grep -qxF "driftlog: cannot write the final screen: Input/output error" "$work/err"

finish terminals
