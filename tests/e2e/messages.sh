#!/usr/bin/env bash
# Every line the programs print outside their screen fits an 80-column terminal (79 columns
# at most, so that none wraps): --help, --version, the notes and refusals of RAMSCOPE_CMOS, the
# refused terminals, a final screen that cannot be written.
. "$(dirname "$0")/e2e_lib.bash"
need_tmux
driftlog=$build/driftlog
ramscope=$build/ramscope
mkdir -p "$work/log"
"$build/logwrite" "$source_dir/tests/fixtures/driftlog/mixed.txt" "$work/log/DRIFTFIX.LOG"

# fits NAME FILE: FILE has text, and no line wider than 79 columns.
fits() {
  local widest
  widest=$(LC_ALL=C.UTF-8 wc -L < "$2")
  check "$1: some text" [ -s "$2" ]
  check "$1: at most 79 columns ($widest)" [ "$widest" -le 79 ]
}

for program in "$driftlog" "$ramscope"; do
  name=$(basename "$program")
  "$program" --help > "$work/out" && fits "$name --help" "$work/out"
  "$program" --version > "$work/out" && fits "$name --version" "$work/out"
  (cd "$work/log" && "$program" < /dev/null > /dev/full 2> "$work/out")
  fits "$name > /dev/full" "$work/out"
done

"$build/logwrite" --help > "$work/out" && fits "logwrite --help" "$work/out"
"$build/logwrite" --version > "$work/out" && fits "logwrite --version" "$work/out"
# The refusals of driftlog's own: '-' for the viewer, --follow in a one-shot mode.
"$driftlog" - < /dev/null 2> "$work/out"
fits "driftlog -" "$work/out"
"$driftlog" --follow --csv < /dev/null 2> "$work/out"
fits "driftlog --follow --csv" "$work/out"
(cd "$work/log" && "$driftlog" --csv >> DRIFTFIX.LOG 2> "$work/out")
fits "driftlog --csv >> DRIFTFIX.LOG" "$work/out"

for value in at128+mca at128 at64 at64+mca mca none "a value far longer than any accepted one"; do
  RAMSCOPE_CMOS=$value "$ramscope" < /dev/null > /dev/null 2> "$work/out"
  fits "RAMSCOPE_CMOS=$value" "$work/out"
done
# CMOS images refused, and the closing note after one; a layout's mistakes.
head -c 300 /dev/zero > "$work/log/large.bin"
head -c 128 /dev/zero > "$work/log/at.cmos"
printf 'entries\n384 1 e 1 boot_option\n388 8 e 2 power_on_after_fail\n' > "$work/log/x.layout"
for value in file: file:missing.bin file:large.bin file:at.cmos file:at.cmos+mca; do
  (cd "$work/log" && RAMSCOPE_CMOS=$value "$ramscope" --fields < /dev/null > /dev/null 2> "$work/out")
  fits "RAMSCOPE_CMOS=$value --fields" "$work/out"
done
(cd "$work/log" && "$ramscope" --fields --layout x.layout > /dev/null 2> "$work/out")
fits "a layout's mistake" "$work/out"
(cd "$work/log" && "$ramscope" --layout x.layout > /dev/null 2> "$work/out")
fits "--layout without --fields" "$work/out"
if [ "$(id -u)" -ne 0 ] || command -v setpriv > /dev/null; then
  as_user=(env)
  [ "$(id -u)" -eq 0 ] && as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  cp "$ramscope" "$work/ramscope-user" && chmod 755 "$work" "$work/ramscope-user"
  (cd / && RAMSCOPE_CMOS=hw "${as_user[@]}" "$work/ramscope-user" < /dev/null > /dev/null 2> "$work/out")
  fits "RAMSCOPE_CMOS=hw without port access" "$work/out"
fi

# Refused terminals, with the longest TERM shown and the smallest size.
for setting in "TERM=dumb" "TERM=an-unknown-terminal-type-with-a-long-name" "-u TERM"; do
  for program in "$driftlog" "$ramscope"; do
    # shellcheck disable=SC2086
    start_pane 80 25 tmux-256color "$work/log" env $setting "$program"
    wait_end > /dev/null
    fits "$(basename "$program") $setting" "$work/stderr"
  done
done
for program in "$driftlog" "$ramscope"; do
  start_pane 40 10 tmux-256color "$work/log" "$program"
  wait_end > /dev/null
  fits "$(basename "$program") on 40 x 10" "$work/stderr"
done

finish messages
