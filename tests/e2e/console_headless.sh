#!/usr/bin/env bash
# stdout not a terminal: the final screen as exactly 25 lines of glyphs, at every end (signals
# too); keys from a pipe, its end ending the program; --help and --version.
. "$(dirname "$0")/console_lib.bash"

out=$work/out

# dump_ok NAME: $out is 25 lines ending in "\n", without trailing blanks or control bytes.
dump_ok() {
  check "$1: 25 lines" [ "$(wc -l < "$out")" = 25 ]
  check "$1: ends with a newline" [ "$(tail -c 1 "$out" | od -An -c | tr -d ' ')" = '\n' ]
  check "$1: no trailing blanks" [ -z "$(grep -n ' $' "$out")" ]
  check "$1: no control bytes" [ -z "$(LC_ALL=C tr -d '\n\040-\377' < "$out")" ]
  check "$1: glyphs" [ "$(sed -n 3p "$out")" = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼" ]
  check "$1: row 25" [ "$(sed -n 25p "$out")" = "Esc ends, 1 raises an error" ]
}

# Keys from a pipe; its end is Esc.
printf 'a\x1b[A\x1bOP\x1b[1;5H\x1b[99~\xc3\xa9\r' | "$demo" > "$out" 2> "$work/err"
status=$?
check "pipe: exit status $status" [ "$status" = 0 ]
dump_ok "pipe"
check "pipe: readings" [ "$(grep '^key:' "$out" | paste -sd, -)" = \
  "key: 97,key: 0 72,key: 0 59,key: 0 119,key: 130,key: 13" ]
check "pipe: nothing on stderr" [ ! -s "$work/err" ]

# No input at all, and a closed stdin.
"$demo" < /dev/null > "$out"
check "/dev/null: exit status $?" [ "$?" = 0 ]
dump_ok "/dev/null"
"$demo" <&- > "$out" 2> /dev/null
check "closed stdin: exit status $?" [ "$?" = 0 ]
check "closed stdin: 25 lines" [ "$(wc -l < "$out")" = 25 ]

# Keys with pauses between them: the pipe's end, not a pause, ends the program. A sequence
# written at once is its key; a lone ESC is Esc once the escape delay passes, while the pipe
# stays open, as on a terminal.
mkfifo "$work/slow"
{
  printf 'a'
  sleep 0.3
  printf '\x1b[B'
  sleep 0.3
  printf '\x1b'
  exec sleep 30
} > "$work/slow" &
writer=$!
start=$(date +%s%N)
timeout 5 "$demo" < "$work/slow" > "$out"
status=$?
took=$((($(date +%s%N) - start) / 1000000))
kill "$writer"
check "pauses: exit status $status" [ "$status" = 0 ]
check "pauses: the lone ESC ends it soon after it came (${took} ms)" [ "$took" -lt 1500 ]
check "pauses: readings" [ "$(grep '^key:' "$out" | paste -sd, -)" = "key: 97,key: 0 80" ]

# Signals end a headless run with the dump of the screen as it stood. Job control on, so that
# the background demo does not start with SIGINT ignored (which it would keep ignoring).
set -m
ignored_here=$((16#$(awk '/^SigIgn:/ { print $2 }' /proc/$$/status)))
for sig in $end_signals; do
  number=$(kill -l "$sig")
  if (((ignored_here >> (number - 1)) & 1)); then
    echo "SIG$sig is ignored by this run's shell: not tested"
    continue
  fi
  mkfifo "$work/keys.$sig"
  "$demo" < "$work/keys.$sig" > "$out" &
  pid=$!
  exec 3> "$work/keys.$sig"
  printf 'q' >&3
  sleep 0.5  # nothing shows while it runs: give it time to take the key
  kill -s "$sig" "$pid"
  for _ in $(seq 100); do
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.05
  done
  kill -s KILL "$pid" 2> /dev/null && fail "SIG$sig did not end the demo"
  { wait "$pid"; } 2> /dev/null
  status=$?
  exec 3>&-
  want=$((128 + number))
  check "SIG$sig: status $status, want $want" [ "$status" = "$want" ]
  dump_ok "SIG$sig"
  check "SIG$sig: the key before it" grep -qxF "key: 113" "$out"
done
set +m

# A signal ignored from the start stays ignored (nohup): SIGHUP does not end the demo.
(
  trap '' HUP
  exec "$demo" < <(sleep 1) > "$out"
) &
pid=$!
sleep 0.3
kill -s HUP "$pid"
wait "$pid"
check "ignored SIGHUP: ends by its input, status $?" [ "$?" = 0 ]
check "ignored SIGHUP: dump" [ "$(wc -l < "$out")" = 25 ]

# The fatal error ends with status 0 and its message in the dump.
printf 'b1c' | "$demo" > "$out"
check "fatal: exit status $?" [ "$?" = 0 ]
check "fatal: message" grep -qxF "Illegal function call" "$out"
check "fatal: no key after it" [ -z "$(grep -F 'key: 99' "$out")" ]

# --help and --version: their text on stdout, status 0, no screen.
help=$("$demo" --help < /dev/null)
check "--help: status $?" [ "$?" = 0 ]
check "--help: usage" [ "$(head -1 <<< "$help")" = "Usage: console_demo" ]
version=$("$demo" other --version < /dev/null)
check "--version" [ "$version" = "console_demo 1.0" ]

# A terminal for the keys, a file for the screen: raw keys from the terminal, dump at the end.
start_pane 80 25 tmux-256color "$work" sh -c "exec \"\$0\" > $(printf %q "$out")" "$demo"
sleep 0.3
keys -l "x"
keys Up Escape
wait_end || fail "tty keys, file screen: did not end"
check "tty keys, file screen: status $(exit_status)" [ "$(exit_status)" = 0 ]
check "tty keys, file screen: stty" modes_kept
dump_ok "tty keys, file screen"
check "tty keys, file screen: readings" [ "$(grep '^key:' "$out" | paste -sd, -)" = "key: 120,key: 0 72" ]
check "tty keys, file screen: nothing drawn" [ -z "$(capture | tr -d ' \n')" ]

finish
