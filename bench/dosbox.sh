#!/usr/bin/env bash
# DRIFTLOG.COM in DOSBox with the emulated CPU fixed at a known speed (cycles=fixed, the same
# for every run): R runs that page through a 1,000-record log with 15 keys (14 PgUp, Esc)
# against R runs that only start and exit (Esc), timed in the emulated machine's own BIOS
# ticks (so the figures do not depend on this machine) and on the wall clock. The difference
# per key is the cost of one key on a slow machine. Needs dosbox and the DOS programs.
# shellcheck source=bench/lib.bash
source "$(dirname "$0")/lib.bash"
cycles=${DOSBOX_CYCLES:-3000}
repeats=${DOSBOX_REPEATS:-4}
if ! command -v dosbox > /dev/null || [ ! -f "$build/dos/DRIFTLOG.COM" ] ||
  [ ! -f "$build/dos/tests/TICKS.COM" ]; then
  echo "dosbox_ms_per_key: skipped (no dosbox or no DOS programs) ms"
  exit 0
fi
drive=$work/c
mkdir -p "$drive/LOG" "$drive/OUT"
cp "$build/dos/DRIFTLOG.COM" "$build/dos/tests/KEYS.COM" "$build/dos/tests/TICKS.COM" "$drive/"
"$build/logwrite" --repeat 1000 "$top/examples/DRIFTFIX.txt" "$drive/LOG/DRIFTFIX.LOG"

pageup=4900 esc=011B
# session NAME KEYS: one DOSBox session of $repeats runs with these keys; prints its wall time.
session() {
  local name=$1 keys=$2 i
  {
    echo "@echo off"
    echo "cd \\LOG"
    echo "C:\\TICKS.COM > C:\\OUT\\$name.TXT"
    for i in $(seq "$repeats"); do
      echo "C:\\KEYS.COM $keys"
      echo "C:\\DRIFTLOG.COM"
    done
    echo "C:\\TICKS.COM >> C:\\OUT\\$name.TXT"
    echo "exit"
  } | sed 's/$/\r/' > "$drive/STEPS.BAT"
  cat > "$work/dosbox.conf" << CONF
[sdl]
output=surface
[dosbox]
machine=svga_s3
[cpu]
core=normal
cycles=fixed $cycles
[mixer]
nosound=true
[speaker]
pcspeaker=false
[autoexec]
mount c "$drive"
c:
STEPS.BAT
CONF
  local start
  start=$(now)
  HOME=$work SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 1200 \
    dosbox -conf "$work/dosbox.conf" > /dev/null 2>&1
  echo $((($(now) - start) / 1000000))
}
ticks() { tr -d '\r' < "$drive/OUT/$1.TXT" | awk 'NR == 1 {a = $1} NR == 2 {print $1 - a}'; }

paging_wall=$(session PAGING "$(printf "$pageup %.0s" $(seq 14))$esc")
paging=$(ticks PAGING)
exit_wall=$(session EXIT "$esc")
exiting=$(ticks EXIT)
awk -v p="$paging" -v e="$exiting" -v r="$repeats" -v c="$cycles" -v pw="$paging_wall" -v ew="$exit_wall" 'BEGIN {
  tick = 1000 / 18.2065
  printf "dosbox_cycles: %d cycles/ms\n", c
  printf "dosbox_run_paging_1000_records_15_keys: %.0f ms emulated, %.0f ms wall\n", p * tick / r, pw / r
  printf "dosbox_run_start_and_exit: %.0f ms emulated, %.0f ms wall\n", e * tick / r, ew / r
  printf "dosbox_ms_per_key: %.1f ms\n", (p - e) * tick / (r * 14)
  printf "dosbox_keys_per_second: %.0f keys/s\n", (r * 14) / ((p - e) * tick / 1000)
}'
