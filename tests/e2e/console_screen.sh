#!/usr/bin/env bash
# The demo in a real terminal: its glyphs and colours as tmux shows them, keys sent by tmux
# arriving as BIOS readings, and Esc ending it with the terminal as it was.
. "$(dirname "$0")/console_lib.bash"

start_pane 80 25 tmux-256color "$work" "$demo"
wait_for "line 15" || {
  fail "the demo did not start"
  finish
  exit 1
}
screen=$(capture)
row() { sed -n "$1p" <<< "$screen"; }
check "title" [ "$(row 1)" = "Console demo: glyphs, colours and keys" ]
check "glyphs 0-31" [ "$(row 3)" = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼" ]
check "glyphs 96-127" [ "$(row 6)" = '`abcdefghijklmnopqrstuvwxyz{|}~⌂' ]
check "glyphs 128-159" [ "$(row 7)" = "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒ" ]
check "glyphs 192-223" [ "$(row 9)" = "└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀" ]
check "glyphs 224-255" [ "$(row 10)" = "αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■"$'\u00a0' ]
check "scrolled window" [ "$(row 13)" = "line 6" ]
check "row 25" [ "$(row 25)" = "Esc ends, 1 raises an error" ]

# Colours: 15 bright white (SGR 97), 8 dark grey (90), 7 grey (37), all on black (40).
colour=$(capture -e | sed -n 11p)
check "colour 8 and 15: $(cat -v <<< "$colour")" \
  grep -q $'grey 7 \e\\[90mdark grey 8 \e\\[97mbright white 15' <<< "$colour"
check "black background" grep -q $'\e\\[40m' <<< "$(capture -e | sed -n 1p)"
# The hardware cursor where the console's is: row 23 (below the last line), column 1.
check "cursor" [ "$(tmux -L "$sock" display -p '#{cursor_y},#{cursor_x}')" = "22,0" ]

# Keys as tmux sends them, a group at a time (the print window shows the last 11 lines); a
# marker key of its own closes each group.
send_keys_and_check() {
  local marker=$1 want="$2,$(printf %d "'$1")"
  shift 2
  keys "$@" "$marker"
  wait_for "key: $(printf %d "'$marker")" > /dev/null
  local got
  got=$(capture | sed -n '13,23p' | grep '^key:' | sed 's/^key: //' | paste -sd, -)
  check "keys $*: want $want got $got" [ "${got: -${#want}}" = "$want" ]
}
send_keys_and_check x "0 72,0 80,0 75,0 77,0 71,0 79,0 73,0 81" Up Down Left Right Home End PPage NPage
send_keys_and_check y "0 82,0 83,0 59,0 63,0 134,0 119,0 117,0 132,0 118" \
  IC DC F1 F5 F12 C-Home C-End C-PPage C-NPage
send_keys_and_check z "97,13,8,9,130" a Enter BSpace Tab é

# A lone Esc ends the program: status 0, modes restored, its screen left with the prompt below.
keys Escape
wait_end || fail "Esc did not end the demo"
check "exit status 0 on Esc" [ "$(exit_status)" = 0 ]
check "stty after Esc" modes_kept
after=$(capture)
check "final screen stays" grep -qF "key: 122" <<< "$after"
check "glyphs stay" grep -qF "╔╩╦╠═╬" <<< "$after"

# The same on an 8-colour terminal: bright colours come out bold.
start_pane 80 25 screen "$work" "$demo"
wait_for "line 15" || fail "the demo did not start under TERM=screen"
colour=$(capture -e | sed -n 11p)
check "8 colours: bold for 8 and 15: $(cat -v <<< "$colour")" grep -q $'\e\\[1m' <<< "$colour"
keys Escape
wait_end
check "stty after Esc (TERM=screen)" modes_kept

# A locale without UTF-8: ASCII stand-ins, never a raw byte.
pane_lang=C start_pane 80 25 tmux-256color "$work" "$demo"
wait_for "line 15" || fail "the demo did not start under LANG=C"
check "stand-ins for 0-31" [ "$(capture | sed -n 3p)" = " oo*****#oomfdd*><|!PS-|^v><L-^v" ]
check "stand-ins for 192-223" [ "$(capture | sed -n 9p)" = "++++-++++++++-+++++++++++++#####" ]
keys Escape
wait_end
check "stty after Esc (LANG=C)" modes_kept

finish
