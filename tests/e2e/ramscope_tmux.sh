#!/usr/bin/env bash
# ramscope in a real terminal: a private tmux server with an 80 x 25 pane (LANG=C.UTF-8), for
# several RAMSCOPE_CMOS values: the screen as a person sees it, the clock ticking, a key
# switching the grid, Esc ending, the terminal restored; and an unknown value refused.
. "$(dirname "$0")/e2e_lib.bash"
bin=$build/ramscope
need_tmux
[ -x "$bin" ] || { echo "no $bin"; exit 1; }

line() { sed -n "${2}p" <<< "$1"; }
lacks() { ! grep -qF -- "$2" <<< "$1"; }

# start CMOS: a fresh 80 x 25 pane (tmux's own default-terminal, LC_ALL=C.UTF-8) running
# ramscope with RAMSCOPE_CMOS=CMOS.
start() { pane_lc_all=C.UTF-8 start_pane 80 25 "" "$work" env RAMSCOPE_CMOS="$1" "$bin"; }
near_now() {  # "YYYY/MM/DD hh:mm:ss": within a few seconds of the local time
  local shown
  shown=$(date -d "${1//\//-}" +%s 2> /dev/null) || return 1
  local d=$(($(date +%s) - shown))
  [ "$d" -ge -1 ] && [ "$d" -le 3 ]
}

rtc128="Ramscope: CMOS RTC RAM length is 128 (80h) bytes."
rtc64="Ramscope: CMOS RTC RAM length is  64 (40h) bytes."
mca="Ramscope: 82360SL(MCA)-type CMOS RAM length is   128 (0080h) bytes."
nomca="Ramscope: ** No 82360SL(MCA)-type CMOS RAM is available in this machine. **"
nortc="Ramscope: ** No CMOS RTC RAM is available in this machine. **"
banner="Ramscope: Version 2.58 (C) The Driftfix utilities authors. All rights reserved."
both="Ramscope: ** Press ESCape to exit, or any other key to switch RAM display. **"
one="Ramscope: ** Press any key to exit. **"
date_re='^Ramscope: Indicated CMOS RTC date and time is [0-9]{4}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\.$'
headings="  x0↓  x1↓  x2↓  x3↓  x4↓  x5↓  x6↓  x7↓  x8↓  x9↓  xA↓  xB↓  xC↓  xD↓  xE↓  xF↓"
numbers0="  0↑   1↑   2↑   3↑   4↑   5↑   6↑   7↑   8↑   9↑  10↑  11↑  12↑  13↑  14↑  15↑"

# ---- The default: both simulated RAMs, the RTC grid first.
start ""
check "default screen appears" wait_for "** CMOS RTC RAM **"
s=$(capture)
check "row 1 RTC line" [ "$(line "$s" 1)" = "$rtc128" ]
check "row 2 82360SL line" [ "$(line "$s" 2)" = "$mca" ]
check "row 3 date field" grep -Eq "$date_re" <<< "$(line "$s" 3)"
check "row 4 banner" [ "$(line "$s" 4)" = "$banner" ]
check "row 5 prompt" [ "$(line "$s" 5)" = "$both" ]
check "row 7 title" [ "$(line "$s" 7)" = "  ** CMOS RTC RAM **" ]
check "row 8 headings with arrows" [ "$(line "$s" 8)" = "$headings" ]
check "row 9 label and values" grep -Eq '^0x→[0-9A-F]{2}(   [0-9A-F]{2}){15}$' <<< "$(line "$s" 9)"
check "row 10 register numbers" [ "$(line "$s" 10)" = "$numbers0" ]
check "row 24 numbers to 127" grep -q ' 127↑$' <<< "$(line "$s" 24)"
field=$(line "$s" 3 | sed -E 's/.* is ([0-9/]+ [0-9:]+)\.$/\1/')
check "date field shows the local time ($field)" near_now "$field"
first=$(line "$s" 3)
sleep 1.3
check "the seconds tick in the date field" [ "$(line "$(capture)" 3)" != "$first" ]
keys x
check "x switches to the 82360SL grid" wait_for "** 82360(MCA)-type CMOS RAM **"
check "its grid has 128 registers" grep -q ' 127↑$' <<< "$(line "$(capture)" 24)"
check "the header stays" [ "$(line "$(capture)" 5)" = "$both" ]
keys Right
check "an arrow key switches back" wait_for "** CMOS RTC RAM **"
keys Escape
check "Esc ends" wait_end
check "exit status 0" [ "$(exit_status)" = 0 ]
check "terminal modes restored" modes_kept
check "screen cleared at the end" lacks "$(capture)" "Ramscope"
same "stderr says what answered and how to reach the real ports" \
  "ramscope: simulated CMOS RAMs answered (RAMSCOPE_CMOS=at128+mca).
ramscope: RAMSCOPE_CMOS=hw reads this machine's real ports (as root)." "$(cat "$work/stderr")"

# ---- From a shell: the blank final screen clears the terminal, the prompt lands on row 1.
start_shell 80 25 tmux-256color
prompt=$(line "$(capture)" 1)
keys "echo text-before-ramscope; RAMSCOPE_CMOS=at128+mca $(printf %q "$bin") 2> /dev/null" Enter
check "from a shell: the screen appears" wait_for "** CMOS RTC RAM **"
keys Escape
for _ in $(seq 100); do
  [ "$(line "$(capture)" 1)" = "$prompt" ] && break
  sleep 0.05
done
s=$(capture)
check "from a shell: the prompt on row 1 ($(line "$s" 1))" [ "$(line "$s" 1)" = "$prompt" ]
check "from a shell: the rest of the screen blank" [ -z "$(sed 1d <<< "$s" | tr -d '\n ')" ]

# ---- A 64-register RTC alone: four grid rows, any key ends.
start at64
check "at64 screen appears" wait_for "** CMOS RTC RAM **"
s=$(capture)
check "at64 row 1" [ "$(line "$s" 1)" = "$rtc64" ]
check "at64 row 2" [ "$(line "$s" 2)" = "$nomca" ]
check "at64 prompt" [ "$(line "$s" 5)" = "$one" ]
check "at64 grid ends on row 16" grep -q ' 63↑$' <<< "$(line "$s" 16)"
check "at64 row 17 empty" [ -z "$(line "$s" 17)" ]
keys a
check "at64 any key ends" wait_end
check "at64 exit status 0" [ "$(exit_status)" = 0 ]
check "at64 terminal restored" modes_kept
check "at64 screen cleared" lacks "$(capture)" "Ramscope"

# ---- at64+mca: the 82360SL grid after a key, then Esc.
start at64+mca
check "at64+mca screen appears" wait_for "** CMOS RTC RAM **"
keys F1
check "F1 switches" wait_for "** 82360(MCA)-type CMOS RAM **"
keys Escape
check "at64+mca Esc ends" wait_end
check "at64+mca terminal restored" modes_kept

# ---- No RTC RAM: the run ends after the banner and the screen stays.
for value in mca none; do
  start "$value"
  check "$value ends by itself" wait_end
  s=$(capture)
  check "$value row 1" [ "$(line "$s" 1)" = "$nortc" ]
  check "$value row 3 banner" [ "$(line "$s" 3)" = "$banner" ]
  check "$value no prompt" lacks "$s" "Press"
  check "$value exit 0" [ "$(exit_status)" = 0 ]
  [ "$value" = none ] && check "none: stderr says nothing answered" \
    grep -qxF "ramscope: no CMOS RAM answered (RAMSCOPE_CMOS=none: empty ports)." "$work/stderr"
  check "$value terminal restored" modes_kept
  [ "$value" = mca ] && check "mca row 2" [ "$(line "$s" 2)" = "$mca" ]
  [ "$value" = none ] && check "none row 2" [ "$(line "$s" 2)" = "$nomca" ]
done

# ---- An unknown value: exit 2, the accepted values named, nothing drawn.
out=$(RAMSCOPE_CMOS=at256 "$bin" < /dev/null 2> "$work/err2")
rc=$?
check "unknown value exit 2" [ "$rc" = 2 ]
check "unknown value nothing drawn" [ -z "$out" ]
same "unknown value message" 'ramscope: RAMSCOPE_CMOS="at256" is not known.
ramscope: accepted values: at128+mca, at128, at64, at64+mca, mca, none, hw,
ramscope: file:PATH and file:PATH+mca (a CMOS image of 64, 128 or 256 bytes).
ramscope: unset or empty means at128+mca.' "$(cat "$work/err2")"
RAMSCOPE_CMOS=$'at64 \e[2J' "$bin" < /dev/null > /dev/null 2> "$work/err2"
check "an unknown value is quoted, its trailing blank and control bytes visible" \
  grep -qxF 'ramscope: RAMSCOPE_CMOS="at64 \x1B[2J" is not known.' "$work/err2"
out=$(RAMSCOPE_CMOS=at256 "$bin" --help < /dev/null 2> "$work/err3")
rc=$?
check "unknown value: --help still answers, exit 0" [ "$rc" = 0 ]
check "unknown value: --help prints the usage" grep -q "^Usage: ramscope" <<< "$out"
check "unknown value: --help says nothing on stderr" [ ! -s "$work/err3" ]
accepted=$(RAMSCOPE_CMOS=at256 "$bin" < /dev/null 2>&1 | sed -n 's/^ramscope: accepted values: //p')
check "the refusal names the accepted values" [ -n "$accepted" ]
for value in ${accepted//,/ }; do
  check "--help names $value" grep -qwF -- "$value" <<< "$out"
done

# ---- hw where the ports cannot be had (an ordinary user): exit 1, a clear message.
as_user=()
if [ "$(id -u)" -ne 0 ]; then
  as_user=(env)
elif command -v setpriv > /dev/null; then
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
if [ ${#as_user[@]} -gt 0 ]; then
  cp "$bin" "$work/ramscope-user" && chmod 755 "$work" "$work/ramscope-user"
  out=$(cd / && RAMSCOPE_CMOS=hw "${as_user[@]}" "$work/ramscope-user" < /dev/null 2> "$work/err3")
  rc=$?
  check "hw without port access exit 1" [ "$rc" = 1 ]
  check "hw without port access nothing drawn" [ -z "$out" ]
  check "hw without port access message" grep -q "RAMSCOPE_CMOS=hw: cannot get I/O ports 70h-71h and 74h-76h" "$work/err3"
  check "hw --help works without port access" grep -q RAMSCOPE_CMOS <<< "$(RAMSCOPE_CMOS=hw "${as_user[@]}" "$work/ramscope-user" --help)"
fi

# ---- --help and --version touch nothing.
check "--version" [ "$("$bin" --version | head -1)" = "ramscope (Driftlog and Ramscope) 2.58" ]
check "--help names RAMSCOPE_CMOS" grep -q RAMSCOPE_CMOS <<< "$("$bin" --help)"

finish ramscope_tmux
