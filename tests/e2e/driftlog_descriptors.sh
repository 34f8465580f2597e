#!/usr/bin/env bash
# The log is never written, whatever descriptors the viewer starts with: with stdin, stdout or
# stderr closed, and ended by SIGTERM, SIGHUP, Esc or the end of input, the log keeps its bytes,
# the closed descriptors are /dev/null, and /proc never shows a descriptor of the log open for
# writing.
. "$(dirname "$0")/driftlog_lib.bash"

logdir=$work/log
mkdir -p "$logdir"
"$logwrite" "$fixtures/mixed.txt" "$logdir/DRIFTFIX.LOG"
sum_before=$(md5sum < "$logdir/DRIFTFIX.LOG")
end_screen=$(cat "$fixtures/mixed_end.screen")

# log_descriptors PID: "fd:flags" for each descriptor of PID that is the log.
log_descriptors() {
  local fd
  for fd in /proc/"$1"/fd/*; do
    [ "$(readlink "$fd")" = "$logdir/DRIFTFIX.LOG" ] || continue
    echo "${fd##*/}:$(awk '/^flags:/ { print $2 }' /proc/"$1"/fdinfo/"${fd##*/}")"
  done
}
# read_only LIST: every flags word of "fd:flags" has the access mode O_RDONLY (low bits 0).
read_only() {
  local entry
  for entry in $1; do
    (((8#${entry#*:} & 3) == 0)) || return 1
  done
}
# standard_is_null PID FD: descriptor FD of PID is /dev/null.
standard_is_null() { [ "$(readlink /proc/"$1"/fd/"$2")" = /dev/null ]; }

# A table: name, which standard descriptor is closed (-: none), how the run ends.
while read -r name closed ending; do
  rm -f "$work/keys" "$work/out"
  mkfifo "$work/keys"
  cmd=(sh -c 'exec "$@"' sh "$bin")
  (
    cd "$logdir" || exit
    case $closed in
      0) exec "${cmd[@]}" <&- > "$work/out" ;;
      1) exec "${cmd[@]}" < "$work/keys" >&- ;;
      2) exec "${cmd[@]}" < "$work/keys" > "$work/out" 2>&- ;;
      -) exec "${cmd[@]}" < "$work/keys" > "$work/out" ;;
    esac
  ) &
  viewer=$!
  if [ "$closed" != 0 ]; then
    exec 7> "$work/keys"  # the keys' writer, held open until the end
    for _ in $(seq 50); do
      [ -n "$(log_descriptors "$viewer")" ] && break
      sleep 0.05
    done
    fds=$(log_descriptors "$viewer")
    check "$name: the log is open ($fds)" [ -n "$fds" ]
    check "$name: no descriptor of the log is writable ($fds)" read_only "$fds"
    [ "$closed" != - ] && check "$name: descriptor $closed is /dev/null" standard_is_null "$viewer" "$closed"
    case $ending in
      TERM | HUP) kill -s "$ending" "$viewer" ;;
      Esc) printf '\033' >&7 ;;
    esac
    exec 7>&-
  fi
  wait "$viewer" 2> /dev/null
  status=$?
  check "$name: the log keeps its bytes" [ "$(md5sum < "$logdir/DRIFTFIX.LOG")" = "$sum_before" ]
  case $ending in
    TERM) check "$name: ended by SIGTERM ($status)" [ "$status" = 143 ] ;;
    HUP) check "$name: ended by SIGHUP ($status)" [ "$status" = 129 ] ;;
    *) check "$name: exit status 0 ($status)" [ "$status" = 0 ] ;;
  esac
  if [ "$closed" = 0 ]; then
    # The log's bytes were not read as keys: the end of input at once, the last page, Esc.
    same "$name: the end of input ends the first page" "$(after_esc "$end_screen")" "$(cat "$work/out")"
  elif [ "$closed" != 1 ] && [ "$ending" = TERM ]; then
    same "$name: the dump shows the waiting screen" "$end_screen" "$(cat "$work/out")"
  fi
  check "$name: no stray file" [ "$(ls -A "$logdir")" = DRIFTFIX.LOG ]
done << 'EOF'
stdin-closed 0 eof
stdout-closed-term 1 TERM
stdout-closed-hup 1 HUP
stdout-closed-esc 1 Esc
stderr-closed-term 2 TERM
stderr-closed-esc 2 Esc
open-term - TERM
open-hup - HUP
open-esc - Esc
EOF

finish driftlog_descriptors
