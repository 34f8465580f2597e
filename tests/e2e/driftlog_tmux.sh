#!/usr/bin/env bash
# driftlog in a real terminal (tmux, 80 x 25, LANG=C.UTF-8): whole screens as a person sees
# them, keys, Esc's final screen and cursor, the terminal restored after Esc, SIGINT and
# SIGTERM, the missing-log run with its bell, and a log holding every byte value shown as glyphs.
. "$(dirname "$0")/driftlog_lib.bash"
need_tmux

logdir=$work/log
mkdir -p "$logdir"
"$logwrite" "$fixtures/mixed.txt" "$logdir/DRIFTFIX.LOG"
end_screen=$(cat "$fixtures/mixed_end.screen")
home_screen=$(cat "$fixtures/mixed_home.screen")

# The first page, Home, End, Ctrl+Home, Ctrl+End, then Esc.
start_pane 80 25 tmux-256color "$logdir" "$bin"
check "the first page is the last page" wait_screen "$end_screen"
same "first page" "$end_screen" "$(capture)"
keys Home
check "Home shows the first page" wait_screen "$home_screen"
keys End
check "End shows the last page" wait_screen "$end_screen"
keys C-Home
check "Ctrl+Home shows the first page" wait_screen "$home_screen"
keys C-End
check "Ctrl+End shows the last page" wait_screen "$end_screen"
check "the cursor waits behind the prompt" [ "$(cursor)" = "24 76" ]
keys Home
wait_screen "$home_screen"
keys a Enter F1 C-PageUp
sleep 0.3
same "ignored keys change nothing" "$home_screen" "$(capture)"
keys Escape
check "Esc ends the program" wait_end
check "exit status 0 after Esc" [ "$(exit_status)" = 0 ]
check "stty -g the same before and after Esc" modes_kept
same "Esc: the page moved up one row, rows 23-25 blank" "$(after_esc "$home_screen")" "$(capture)"
check "Esc leaves the cursor on row 23, column 1: $(cursor)" [ "$(cursor)" = "22 0" ]
check "nothing on stderr" [ ! -s "$work/stderr" ]

# Signals restore the terminal too.
for signal in INT TERM; do
  start_pane 80 25 tmux-256color "$logdir" "$bin"
  wait_screen "$end_screen" > /dev/null
  kill -s "$signal" "$(pane_pid)"
  check "SIG$signal ends the program" wait_end
  check "stty -g the same before and after SIG$signal" modes_kept
  check "SIG$signal leaves the screen readable" grep -qF "End of file" <<< "$(capture)"
done

# A slow link: the bytes of Home arrive 150 ms apart. With ESCDELAY=400 they make Home. With
# the default 25 ms a lone ESC is Esc once the delay has passed, which ends the viewer.
start_pane 80 25 tmux-256color "$logdir" env ESCDELAY=400 "$bin"
wait_screen "$end_screen" > /dev/null
keys Escape
sleep 0.15
keys -l "[H"
check "ESCDELAY=400: a slow Home is Home" wait_screen "$home_screen"
keys Escape
check "ESCDELAY=400: Esc alone still ends" wait_end
start_pane 80 25 tmux-256color "$logdir" "$bin"
wait_screen "$end_screen" > /dev/null
keys Escape
check "no ESCDELAY: a lone ESC ends the viewer" wait_end
same "no ESCDELAY: the lone ESC ended the last page" "$(after_esc "$end_screen")" "$(capture)"

# The missing log: the bell, the message below the banner, exit 0, nothing created. The bytes
# sent to the terminal are recorded by script(1) between the program and the pane.
empty=$work/empty
mkdir -p "$empty"
start_pane 80 25 tmux-256color "$empty" script -q -e -c "$bin" "$work/typescript"
check "missing log: the program ends" wait_end
check "missing log: exit status 0" [ "$(exit_status)" = 0 ]
check "missing log: the message below the banner" \
  [ "$(capture | sed -n 2p)" = "Driftlog: ** DRIFTFIX.LOG is not in the current directory. **" ]
check "missing log: the banner on row 1" grep -q "^Driftlog: Version 2.58 " <<< "$(capture | sed -n 1p)"
check "missing log: the bell was sent" grep -q $'\a' "$work/typescript"
check "missing log: no file created" [ -z "$(ls -A "$empty")" ]

# A log whose names, numbers and time stamps hold every byte value: what the terminal shows is
# exactly the screen model's dump, and the bytes sent are UTF-8 with no bell in them.
bytes=$work/bytes
mkdir -p "$bytes"
{
  for i in $(seq 0 31); do
    name=""
    for j in $(seq 0 7); do
      v=$((i * 8 + j))
      [ "$v" -eq 0 ] && v=255
      name+=$(printf '\\x%02x' "$v")
    done
    echo "1993-05-17 14:03:22.45 dateset a=258 b=12 c=345 name=$name"
    echo "1993-05-17 14:03:22.45 timeset long=5060000 a=1 b=2 c=3 name=$name"
  done
  for k in $(seq 0 255); do
    line="raw"
    for j in $(seq 0 26); do line+=$(printf ' %02x' $(((k * 27 + j) % 256))); done
    echo "$line"
  done
} > "$work/bytes.txt"
"$logwrite" "$work/bytes.txt" "$bytes/driftfix.log"
for presses in 0 3 6 9 12 15; do
  keyseq=""
  tmuxkeys=()
  for _ in $(seq "$presses"); do
    keyseq+=$'\e[5~'
    tmuxkeys+=(PageUp)
  done
  expected=$(cd "$bytes" && printf '%s' "$keyseq" | "$bin")
  start_pane 80 25 tmux-256color "$bytes" script -q -e -c "$bin" "$work/typescript"
  wait_for "Press Up" > /dev/null
  [ "$presses" -gt 0 ] && keys "${tmuxkeys[@]}"
  sleep 0.4
  keys Escape
  wait_end > /dev/null
  same "every byte value, $presses PgUp: terminal = screen model" "$expected" "$(capture)"
  check "every byte value, $presses PgUp: the bytes sent are UTF-8" \
    iconv -f UTF-8 -t UTF-8 "$work/typescript" -o /dev/null
  check "every byte value, $presses PgUp: no bell sent" bash -c "! grep -q $'\a' '$work/typescript'"
done

finish
