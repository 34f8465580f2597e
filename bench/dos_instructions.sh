#!/usr/bin/env bash
# DRIFTLOG.COM's instructions per key, counted by callgrind: the same core and DOS platform
# objects, compiled with the DOS flags for 32-bit Linux (-m32 in place of -m16: the same
# instructions but for their prefixes), run on a small stand-in for the BIOS and DOS
# (bench/dos/stand_in.cpp) against the 1,000-record bench log. 14 PgUp and Esc against Esc
# alone; the difference over 14 is one PgUp: a stable figure beside dosbox.sh's timing. With
# DOS_INSTRUCTIONS_TOP=N it also lists the N functions that cost most in the 14 keys.
# shellcheck source=bench/lib.bash
source "$(dirname "$0")/lib.bash"
if ! command -v valgrind > /dev/null || ! echo 'int main(){}' | g++ -m32 -x c++ - -o /dev/null 2> /dev/null; then
  echo "dos_instructions_per_pgup: skipped (no valgrind or no 32-bit programs) instructions"
  exit 0
fi
flags=(-m32 -march=i386 -std=c++20 -Os -ffreestanding -fno-exceptions -fno-rtti -fno-pic
  -fno-asynchronous-unwind-tables -fno-stack-protector -fno-threadsafe-statics
  -fno-tree-loop-distribute-patterns -msoft-float -ffunction-sections -fdata-sections
  -g -DDOS_STAND_IN -I"$top")
sources=("$top"/console/*.cpp "$top"/driftlog/*.cpp "$top"/platform/dos/*.cpp
  "$top"/platform/dos/mains/driftlog.cpp)
for source in "${sources[@]}"; do
  g++ "${flags[@]}" -c "$source" -o "$work/$(echo "${source#"$top"/}" | tr / _).o" &
done
wait
g++ -m32 -std=c++20 -O2 -fno-pic -no-pie -I"$top" -c "$top/bench/dos/stand_in.cpp" -o "$work/stand_in.o"
g++ -m32 -no-pie -Wl,--gc-sections -o "$work/driftlog" "$work"/*.o
"$build/logwrite" --repeat 1000 "$top/examples/DRIFTFIX.txt" "$work/DRIFTFIX.LOG"

pageup=4900 esc=011B
# instructions NAME KEYS...: the instructions of one run, callgrind's output in $work/NAME.
instructions() {
  local name=$1
  shift
  valgrind --tool=callgrind --callgrind-out-file="$work/$name" "$work/driftlog" \
    "$work/DRIFTFIX.LOG" "$@" > /dev/null 2>&1
  callgrind_annotate "$work/$name" 2> /dev/null | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1}'
}
paging=$(instructions paging $(printf "$pageup %.0s" $(seq 14)) $esc)
exiting=$(instructions exiting $esc)
echo "dos_instructions_per_pgup: $(((paging - exiting) / 14)) instructions"
if [ -n "${DOS_INSTRUCTIONS_TOP:-}" ]; then
  # Per function, exclusive, the 14 keys' share (the run with Esc alone taken off).
  diff_table() {
    callgrind_annotate --inclusive=no "$work/$1" 2> /dev/null |
      awk '/^ *[0-9,]+ .*:/ && !/=>/ {n = $1; gsub(",", "", n); sub(/^ *[0-9,]+ +(\([^)]*\) +)?/, "")
        sub(/ \[[^]]*\]$/, ""); sub(/^\?\?\?:/, ""); print n "\t" $0}'
  }
  join -t $'\t' -1 2 -2 2 -a 1 -e 0 -o 1.1,2.1,0 \
    <(diff_table paging | sort -t $'\t' -k2) <(diff_table exiting | sort -t $'\t' -k2) |
    awk -F'\t' '{printf "%d\t%s\n", ($1 - $2) / 14, $3}' | sort -rn | head -n "$DOS_INSTRUCTIONS_TOP" |
    awk -F'\t' '{printf "  %8d per key  %s\n", $1, $2}'
fi
