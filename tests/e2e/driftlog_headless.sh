#!/usr/bin/env bash
# driftlog headless: keys from a file on stdin, the final screen (25 lines) on stdout; the
# missing-log run for no file, a directory and a FIFO; --help and --version; SIGTERM's dump;
# the bundled sample log made from its description.
. "$(dirname "$0")/driftlog_lib.bash"

logdir=$work/log
mkdir -p "$logdir"
"$logwrite" "$fixtures/mixed.txt" "$logdir/driftfix.log"
end_screen=$(cat "$fixtures/mixed_end.screen")
home_screen=$(cat "$fixtures/mixed_home.screen")
run() { (cd "$1" && timeout 10 "$bin"); }

same "empty input: the first page, then Esc" "$(after_esc "$end_screen")" "$(run "$logdir" < /dev/null)"
printf '\e[H' > "$work/keys"
same "Home from a key file" "$(after_esc "$home_screen")" "$(run "$logdir" < "$work/keys")"
printf '\e[1;5H\e[6~\e[5~\e[A\e[B\e[F\e[1;5F\e[H' > "$work/keys"
same "a longer key file ends on Home's page" "$(after_esc "$home_screen")" \
  "$(run "$logdir" < "$work/keys")"
printf '\e[H\e\e[F' > "$work/keys"
same "Esc in the middle ends the run" "$(after_esc "$home_screen")" "$(run "$logdir" < "$work/keys")"
check "25 lines on stdout" [ "$(run "$logdir" < /dev/null | wc -l)" = 25 ]
run "$logdir" < /dev/null > /dev/null
check "exit status 0" [ $? = 0 ]

missing="$(printf '%s\n%s' "Driftlog: Version 2.58 (C) The Driftfix utilities authors. All rights reserved." \
  "Driftlog: ** DRIFTFIX.LOG is not in the current directory. **")"
for kind in none directory fifo; do
  dir=$work/missing-$kind
  mkdir -p "$dir"
  case $kind in
    directory) mkdir "$dir/Driftfix.log" ;;
    fifo) mkfifo "$dir/DRIFTFIX.LOG" ;;
  esac
  before=$(ls -A "$dir")
  out=$(run "$dir" < /dev/null)
  status=$?
  same "missing log ($kind): the banner and the message" "$missing" "$out"
  check "missing log ($kind): exit status 0, not $status" [ "$status" = 0 ]
  check "missing log ($kind): nothing created" [ "$(ls -A "$dir")" = "$before" ]
done

check "--version in the GNU form" [ "$("$bin" --version | head -1)" = "driftlog (Driftlog and Ramscope) 2.58" ]
check "--help names the keys and the headless mode" \
  bash -c "'$bin' --help | grep -q PgUp && '$bin' --help | grep -q 'not a terminal'"

# SIGTERM while the viewer waits: the dump shows the screen as it stood.
(cd "$logdir" && exec "$bin" < <(sleep 3) > "$work/term_out") &
viewer=$!
sleep 0.5
kill -TERM "$viewer"
wait "$viewer"
status=$?
check "SIGTERM ends the viewer by that signal ($status)" [ "$status" = 143 ]
same "SIGTERM: the dump shows the waiting screen" "$end_screen" "$(cat "$work/term_out")"

# The README's sample log is the one its description makes, and it shows every kind.
check "examples/DRIFTFIX.LOG is made from examples/DRIFTFIX.txt" \
  cmp -s <("$logwrite" "$source_dir/examples/DRIFTFIX.txt") "$source_dir/examples/DRIFTFIX.LOG"
all=$(cd "$source_dir/examples" && for k in '' '\e[6~' '\e[6~\e[6~' '\e[6~\e[6~\e[6~'; do
  printf "\\e[H$k" | "$bin"
done)
for text in "Initialize corrections" "Started Driftfix v 2.58" "Warm adjust" "Time set by" \
  "Date set by" "Routine normalizing" "Killed." "functions disabled" "functions enabled" \
  "Corrections unchanged"; do
  check "the sample shows \"$text\"" grep -qF "$text" <<< "$all"
done

finish
