#!/usr/bin/env bash
# A terminal smaller than 80 x 25: a one-line message and status 1 before anything is drawn. A
# resize while running: too small asks for 80 x 25, big enough again redraws the screen.
. "$(dirname "$0")/console_lib.bash"

for size in "79 25" "80 24" "40 10"; do
  read -r width height <<< "$size"
  start_pane "$width" "$height" tmux-256color "$work" "$demo"
  wait_end || fail "${width}x$height: the demo did not end"
  check "${width}x$height: exit status $(exit_status)" [ "$(exit_status)" = 1 ]
  message=$(cat "$work/stderr")
  check "${width}x$height: one-line message: $message" \
    [ "$message" = "console_demo: the terminal is $width x $height; it needs at least 80 columns and 25 rows" ]
  check "${width}x$height: nothing drawn" [ -z "$(capture | tr -d ' \n')" ]
  check "${width}x$height: stty" modes_kept
done

# A bigger terminal: the screen at the top-left corner.
start_pane 100 30 tmux-256color "$work" "$demo"
wait_for "line 15" > /dev/null || fail "100x30: the demo did not start"
check "100x30: row 25 at row 25" [ "$(capture | sed -n 25p)" = "Esc ends, 1 raises an error" ]

tmux -L "$sock" resize-window -x 70 -y 20
wait_for "Please make the terminal at least 80 x 25." > /dev/null || fail "no request for 80 x 25"
check "too small: the demo's screen is gone" [ -z "$(capture | grep -F 'line 15')" ]
keys a  # keys still arrive while the terminal is too small
tmux -L "$sock" resize-window -x 80 -y 25
wait_for "key: 97" > /dev/null || fail "80x25 again: not redrawn"
check "redrawn glyphs" [ "$(capture | sed -n 9p)" = "└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀" ]
check "redrawn title" [ "$(capture | sed -n 1p)" = "Console demo: glyphs, colours and keys" ]
keys Escape
wait_end || fail "the demo did not end after the resize"
check "after resizes: exit status 0" [ "$(exit_status)" = 0 ]
check "after resizes: stty" modes_kept

finish
