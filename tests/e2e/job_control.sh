#!/usr/bin/env bash
# Ctrl+Z and fg, twenty times, for both programs run under a parent shell of the same job
# (sh -c 'PROGRAM; true'): every time the program stops with the terminal given back, and after
# fg its screen is back and a key works.
. "$(dirname "$0")/e2e_lib.bash"
need_tmux
rounds=${JOB_CONTROL_ROUNDS:-20}

lacks() { ! grep -qF -- "$2" <<< "$1"; }
# state PID: the process's state letter (T while stopped).
state() { awk '{ print $3 }' "/proc/$1/stat" 2> /dev/null; }
# wait_state PID WANT: until the state is WANT (T) or is not (!T); up to 5 s.
wait_state() {
  for _ in $(seq 100); do
    case $2 in
      T) [ "$(state "$1")" = T ] && return 0 ;;
      *) [ -n "$(state "$1")" ] && [ "$(state "$1")" != T ] && return 0 ;;
    esac
    sleep 0.05
  done
  return 1
}

# rounds_of NAME DIR FIRST SECOND KEY_TO_SECOND KEY_TO_FIRST ENV...: NAME is a copy of the program
# (so that its pid can be found), started in DIR; FIRST is on its screen at the start, KEY_TO_SECOND
# brings SECOND, KEY_TO_FIRST brings FIRST back.
rounds_of() {
  local name=$1 dir=$2 first=$3 second=$4 to_second=$5 to_first=$6 pid ok=0 i
  shift 6
  start_shell 80 25 tmux-256color
  keys "cd $(printf %q "$dir") && $* sh -c '$(printf %q "$work/$name"); true'" Enter
  if ! wait_for "$first" > /dev/null; then
    fail "$name: did not start"
    return
  fi
  pid=$(pgrep -f "^$work/$name\$")
  parent=$(awk '{ print $4 }' "/proc/$pid/stat")
  for i in $(seq "$rounds"); do
    keys C-z
    wait_state "$pid" T || { fail "$name round $i: Ctrl+Z did not stop it"; break; }
    # The whole job stops, its parent shell too, so the interactive shell takes over. (Its
    # "Stopped" can land on the program's screen before the program has left it.)
    wait_state "$parent" T || { fail "$name round $i: the job's shell did not stop"; break; }
    keys fg Enter
    wait_state "$pid" '!T' || { fail "$name round $i: fg did not continue it ($(state "$pid"))"; break; }
    wait_for "$first" > /dev/null || { fail "$name round $i: the screen did not come back"; break; }
    keys "$to_second"
    wait_for "$second" > /dev/null || { fail "$name round $i: the key did not work"; break; }
    keys "$to_first"
    wait_for "$first" > /dev/null || { fail "$name round $i: the second key did not work"; break; }
    ok=$((ok + 1))
  done
  check "$name: $ok of $rounds rounds of Ctrl+Z and fg" [ "$ok" = "$rounds" ]
  # Continued in the background (bg) it runs on but leaves the terminal to the shell; fg then
  # takes it again.
  keys C-z
  wait_state "$pid" T || fail "$name: Ctrl+Z before bg did not stop it"
  keys bg Enter
  wait_state "$pid" '!T' || fail "$name: bg did not continue it"
  sleep 0.5
  check "$name: running in the background ($(state "$pid"))" [ "$(state "$pid")" != T ]
  check "$name: in the background it draws nothing" lacks "$(capture)" "$first"
  keys fg Enter
  check "$name: fg after bg brings the screen back" wait_for "$first"
  keys "$to_second"
  check "$name: a key works after bg and fg" wait_for "$second"
  keys Escape
  for _ in $(seq 100); do
    [ -z "$(state "$pid")" ] && break
    sleep 0.05
  done
  check "$name: Esc ends it after the rounds" [ -z "$(state "$pid")" ]
}

logdir=$work/log
mkdir -p "$logdir"
"$build/logwrite" "$source_dir/tests/fixtures/driftlog/mixed.txt" "$logdir/DRIFTFIX.LOG"
cp "$build/driftlog" "$work/driftlog-jobs"
cp "$build/ramscope" "$work/ramscope-jobs"
rounds_of driftlog-jobs "$logdir" "End of file" "Start of file" Home End
rounds_of ramscope-jobs "$work" "** CMOS RTC RAM **" "** 82360(MCA)-type CMOS RAM **" x y

finish job_control
