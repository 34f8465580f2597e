#!/usr/bin/env bash
# DRIFTLOG.COM on logs of 2 GiB and more (sparse files: their holes cost no disk). DOSBox cannot
# seek a mounted folder's file past 2 GiB: it puts the file pointer at the file's end and says
# nothing, so a read there finds no bytes. The DOS file layer compares the position DOS gives
# back with the one it asked for, so such a read is the failed read it is (the console's
# "Device I/O error" report) and no record of zeros is shown in place of the real ones: the
# End screen of a log whose last records lie above 2 GiB shows the end marker and the report,
# and no entry. A log that ends just below 2 GiB shows its End page as the hosted viewer does.
. "$(dirname "$0")/dos_lib.bash" "$@"
need_dos
logwrite=$build/logwrite
hosted=$build/tests/hosted_screen
cp "$dos/DRIFTLOG.COM" "$dos_tests"/{KEYS,SCRCOPY}.COM "$drive/"
host=$work/host

# sparse_log FOLDER SIZE: a log of SIZE bytes, holes but for its last 40 whole records (one-row
# records a minute apart), in the DOS folder and the hosted one.
sparse_log() {
  local folder=$1 size=$2 count m
  count=$((size / 27))
  mkdir -p "$drive/$folder" "$host/$folder"
  for m in $(seq 40); do printf '1993-05-17 15:%02d:00.00 killed\n' $((m + 10)); done |
    "$logwrite" - "$work/tail.log"
  truncate -s "$size" "$drive/$folder/DRIFTFIX.LOG"
  dd if="$work/tail.log" of="$drive/$folder/DRIFTFIX.LOG" bs=27 seek=$((count - 40)) conv=notrunc \
    status=none
  [ "$(stat -c %s "$drive/$folder/DRIFTFIX.LOG")" = "$size" ] || fail "$folder: the log's size"
  ln -s "$drive/$folder/DRIFTFIX.LOG" "$host/$folder/DRIFTFIX.LOG"
}
# FOLDER|SIZE: just above 2 GiB (2^31 + 13,489), 3 GiB, and just below 2 GiB.
logs=("ABOVE|2147497137" "GIB3|3221225472" "BELOW|2147483647")
: > "$work/steps.bat"
for entry in "${logs[@]}"; do
  IFS='|' read -r folder size <<< "$entry"
  sparse_log "$folder" "$size"
  (cd "$host/$folder" && "$hosted" driftlog "$host/$folder.scr" Esc) || fail "hosted run $folder"
  cat >> "$work/steps.bat" << BAT
cd \\$folder
cls
C:\\KEYS.COM $(key_words Esc)
C:\\DRIFTLOG.COM > C:\\OUT\\$folder.OUT
if errorlevel 1 echo $folder >> C:\\OUT\\STATUS.TXT
C:\\SCRCOPY.COM C:\\OUT\\$folder.SCR
BAT
done
dosbox_run || fail "the DOSBox run"

same_screen "below 2 GiB: the End page equals the hosted one" "$host/BELOW.scr" "$drive/OUT/BELOW.SCR"
for folder in ABOVE GIB3; do
  check "$folder: the hosted viewer shows the last records" grep -q '15:50:00.00' <(screen_text "$host/$folder.scr")
  # The page is drawn upwards from the end marker: the first read, of the last record, fails.
  same "$folder: the end marker, then the failed read's report, no entry" \
    "  .. End of file .."$'\n'"Device I/O error" "$(screen_text "$drive/OUT/$folder.SCR" | sed '1d;/^$/d')"
done
same "exit code 0 on every end" "" "$(cat "$drive/OUT/STATUS.TXT" 2> /dev/null)"
finish dos_big_log
