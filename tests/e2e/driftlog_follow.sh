#!/usr/bin/env bash
# driftlog --follow in a real terminal (tmux, 80 x 25): records appended while the end of the
# log is on the screen appear within 2 s; while another page is shown nothing changes until a
# key; a log cut shorter is counted again; without --follow the page stays as it was drawn.
. "$(dirname "$0")/driftlog_lib.bash"
need_tmux

logdir=$work/log
mkdir -p "$logdir"
log="$logdir/grows.log"
"$logwrite" "$source_dir/examples/DRIFTFIX.txt" "$log"
# One record to append: its entry's first row names its program.
append() { # NAME
  printf '1993-05-18 10:%02d:00.00 timeset long=3600000 a=-1217 b=861 c=75 name=%s\n' \
    "$((RANDOM % 60))" "$1" | "$logwrite" - - >> "$log"
}
# shown TEXT: the pane shows TEXT within 2 s.
shown() {
  for _ in $(seq 40); do
    capture | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  return 1
}

start_pane 80 25 tmux-256color "$logdir" "$bin" --follow "$log"
check "--follow: the last page first" wait_for "End of file"
append FIRST
check "--follow: a record appended at the end appears within 2 s" shown '"FIRST'
check "--follow: the end-of-file marker stays below it" \
  [ "$(capture | grep -nF 'End of file' | cut -d: -f1)" -gt "$(capture | grep -nF '"FIRST' | cut -d: -f1)" ]
append SECOND
append THIRD
check "--follow: two more appear" shown '"THIRD'
keys Home
check "--follow: Home" wait_for "Start of file"
home=$(capture)
append FOURTH
sleep 2
same "--follow: away from the end, nothing changes until a key" "$home" "$(capture)"
keys End
check "--follow: End then shows the new record" shown '"FOURTH'
# Cut to 10 records while the end is shown: the count starts again from the new length.
truncate -s $((27 * 10)) "$log"
check "--follow: a shorter log shows its new last page" shown "1993/04/28 13:14:55.40"
check "--follow: the records cut off are gone" [ -z "$(capture | grep -F '"FOURTH')" ]
append FIFTH
check "--follow: and grows again" shown '"FIFTH'
# Cut shorter while the first page is shown: the page still fits and stays.
keys Home
check "--follow: Home again" wait_for "Start of file"
home=$(capture)
truncate -s $((27 * 30)) "$log"
sleep 2
same "--follow: a shorter log keeps a page that still fits" "$home" "$(capture)"
check "--follow: still running" [ -z "$(exit_status)" ]
keys Escape
check "--follow: Esc ends it" wait_end
check "--follow: exit status 0" [ "$(exit_status)" = 0 ]
check "--follow: nothing on stderr" [ ! -s "$work/stderr" ]

# Without --follow the count stays as it was at the start.
"$logwrite" "$source_dir/examples/DRIFTFIX.txt" "$log"
start_pane 80 25 tmux-256color "$logdir" "$bin" "$log"
check "no --follow: the last page" wait_for "End of file"
page=$(capture)
append SIXTH
sleep 2
same "no --follow: an appended record does not appear" "$page" "$(capture)"
keys End
sleep 0.5
check "no --follow: not even after End" [ -z "$(capture | grep -F '"SIXTH')" ]
keys Escape
check "no --follow: Esc ends it" wait_end

finish driftlog_follow
