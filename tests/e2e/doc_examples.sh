#!/usr/bin/env bash
# Every example command of the README and the man pages is run here, as a reader would run it,
# and its result checked; an example that the documents gain without a row below fails the test.
# The README's commands run in a copy of the tree whose build/ is the build under test, the man
# pages' commands with the programs on PATH beside the sample log.
. "$(dirname "$0")/e2e_lib.bash"
need_tmux

tree=$work/tree
mkdir -p "$tree" "$work/home"
cp -r "$source_dir/examples" "$tree/examples"
ln -s "$build" "$tree/build"
# The man pages' logs elsewhere: in a folder that DOSBox would mount, on a DOS floppy image.
mkdir -p "$work/home/dos"
cp "$source_dir/examples/DRIFTFIX.LOG" "$work/home/dos/"
MTOOLS_SKIP_CHECK=1 mformat -i "$work/home/dos.img" -C -f 1440 :: &&
  MTOOLS_SKIP_CHECK=1 mcopy -i "$work/home/dos.img" "$source_dir/examples/DRIFTFIX.LOG" ::DRIFTFIX.LOG

# The examples as the documents hold them: the README's indented lines outside fenced blocks,
# the man pages' .B lines that open an .RS block, troff escapes undone.
documented() {
  awk '/^```/ { fenced = !fenced; next } !fenced && /^    [^ ]/ { sub(/^    /, ""); print }' \
    "$source_dir/README.md"
  for page in "$source_dir"/doc/*.1; do
    awk 'after_rs && /^\.B / { sub(/^\.B /, ""); print } { after_rs = /^\.RS/ }' "$page" |
      sed -e 's/\\(rs/\\/g' -e 's/\\-/-/g'
  done
}

# rows: the example, then how it is run. "ci": .ci/run runs it; "dos": a DOS command line, run
# in DOSBox by the dos_*.sh tests; "none": it cannot run here (root and real hardware); "tmux TEXT": in an 80 x 25 pane until TEXT shows, then Esc, exit 0;
# "tail TEXT": the same for the part behind its last "&&" (the part before it is the build
# that CI does); "sh CHECK": in the shell, then CHECK must hold.
rows=$(
  cat << 'EOF'
bash scripts/deps && cmake -S . -B build && cmake --build build -j && (cd examples && ../build/driftlog)
tail End of file
bash scripts/deps --test && bash scripts/test
ci
build/driftlog ~/dos/DRIFTFIX.LOG
tmux End of file
mtype -i ~/dos.img ::DRIFTFIX.LOG | build/driftlog --summary -
sh mtype -i ~/dos.img ::DRIFTFIX.LOG | build/driftlog --summary - | grep -qx 'Residual drift: +1.59 s/day over 10.74 days (7 of 15 intervals)'
cd examples && ../build/driftlog              # the sample log (DRIFTFIX.LOG is found in any case)
tmux End of file
build/ramscope                                # simulated CMOS RAMs (see below)
tmux ** CMOS RTC RAM **
printf '\033[5~' | (cd examples && ../build/driftlog) > screen.txt    # PgUp, then the end
sh [ "$(wc -l < screen.txt)" = 25 ] && grep -q '^Driftlog: Version 2.58' screen.txt && [ -z "$(sed -n 23,25p screen.txt | tr -d '\n')" ]
build/logwrite examples/DRIFTFIX.txt examples/DRIFTFIX.LOG
sh cmp -s examples/DRIFTFIX.LOG "$source_dir/examples/DRIFTFIX.LOG"
cmake --install build --prefix "$HOME/.local"
sh [ -x "$HOME/.local/bin/driftlog" ] && [ -x "$HOME/.local/bin/ramscope" ] && [ -x "$HOME/.local/bin/logwrite" ] && [ -f "$HOME/.local/share/man/man1/ramscope.1.gz" ] && [ -f "$HOME/.local/share/man/man1/logwrite.1.gz" ] && [ -f "$HOME/.local/share/bash-completion/completions/driftlog" ]
RAMSCOPE_CMOS=at64 build/ramscope           # a 64-register RTC, no 82360SL-type RAM
tmux length is  64 (40h) bytes.
sudo RAMSCOPE_CMOS=hw build/ramscope        # the real chip
none
C:\DRIFTFIX> DRIFTLOG          the log viewer (the same keys as above)
dos
C:\DRIFTFIX> RAMSCOPE          the CMOS viewer, on the machine's own ports
dos
driftlog < /dev/null
sh out=$(driftlog < /dev/null); [ "$(sed -n 22p <<< "$out")" = "  ↑↑ End of file ↑↑" ] && [ -z "$(sed -n 23,25p <<< "$out" | tr -d '\n')" ]
(printf '\033[H'; sleep 3) | timeout 2 driftlog > page.txt
sh [ "$(sed -n 3p page.txt)" = "  ↓↓ Start of file ↓↓" ] && grep -q 'Press Up' page.txt
(cd examples && ../build/driftlog --text) | grep 'Time set by'
sh [ "$( (cd examples && ../build/driftlog --text) | grep -c 'Time set by')" -ge 5 ]
(cd examples && ../build/driftlog --csv) > drift.csv
sh [ "$(head -1 drift.csv)" = "$(printf 'record,time,kind,program,clock_was,error_s,set_code,warm_percent,warm_correction,cool_correction,adjust,inactive_hours,version,serial,raw\r')" ] && [ "$(wc -l < drift.csv)" = 45 ]
(cd examples && ../build/driftlog --summary) | grep 'Residual drift'
sh (cd examples && ../build/driftlog --summary) | grep -qx 'Residual drift: +1.59 s/day over 10.74 days (7 of 15 intervals)'
(cd examples && ../build/driftlog --chart) > drift.html
sh grep -q '<svg ' drift.html && grep -q 'class="time-set percent"' drift.html && grep -q '</html>' drift.html
driftlog --csv > drift.csv
sh [ "$(grep -c ',time-set,' drift.csv)" = 16 ]
driftlog --summary
sh driftlog --summary | grep -q '^Residual drift: +1.59 s/day'
driftlog --json | jq .residual_drift.rate
sh [ "$(driftlog --json | jq .residual_drift.rate)" = 1.59 ]
driftlog --chart > drift.html
sh [ "$(grep -c 'class="time-set' drift.html)" = 16 ]
RAMSCOPE_CMOS=at64 build/ramscope --dump
sh [ "$(RAMSCOPE_CMOS=at64 build/ramscope --dump 2> /dev/null | sed -n 1p)" = "Ramscope: CMOS RTC RAM length is  64 (40h) bytes." ]
cmake --build build --target package && sudo apt install ./build/driftlog-ramscope_2.58_*.deb
none
driftlog --text | grep 'Time set by'
sh [ "$(driftlog --text | grep -c 'Time set by')" -ge 5 ]
RAMSCOPE_CMOS=at64 ramscope --dump
sh [ "$(RAMSCOPE_CMOS=at64 ramscope --dump 2> /dev/null | wc -l)" = 8 ]
driftlog ~/dos/DRIFTFIX.LOG
tmux End of file
driftlog --follow ~/dos/DRIFTFIX.LOG
tmux End of file
mtype -i ~/dos.img ::DRIFTFIX.LOG | driftlog --summary -
sh mtype -i ~/dos.img ::DRIFTFIX.LOG | driftlog --summary - | grep -q '^Residual drift: +1.59 s/day'
driftlog --summary DRIFTFIX.LOG | grep 'Residual drift'
sh driftlog --summary DRIFTFIX.LOG | grep -qx 'Residual drift: +1.59 s/day over 10.74 days (7 of 15 intervals)'
driftlog --csv ~/dos/DRIFTFIX.LOG > drift.csv
sh [ "$(grep -c ',time-set,' drift.csv)" = 16 ]
(printf '\033[H'; sleep 3) | timeout 2 driftlog DRIFTFIX.LOG > first.txt
sh [ "$(sed -n 3p first.txt)" = "  ↓↓ Start of file ↓↓" ]
logwrite examples/DRIFTFIX.txt examples/DRIFTFIX.LOG
sh cmp -s examples/DRIFTFIX.LOG "$source_dir/examples/DRIFTFIX.LOG"
echo '1993-05-17 14:03:22.45 killed' | logwrite | driftlog --text -
sh [ "$(echo '1993-05-17 14:03:22.45 killed' | logwrite | driftlog --text -)" = "1993/05/17 14:03:22.45 Killed." ]
echo '1993-05-18 08:00:00.00 killed' | logwrite >> DRIFTFIX.LOG
sh [ "$(driftlog --text DRIFTFIX.LOG)" = "1993/05/18 08:00:00.00 Killed." ]
logwrite --repeat 100000 examples/DRIFTFIX.txt big.log
sh [ "$(stat -c %s big.log)" = 2700000 ]
ramscope
tmux ** CMOS RTC RAM **
RAMSCOPE_CMOS=at64 ramscope --dump | grep '^Ramscope:'
sh [ "$(RAMSCOPE_CMOS=at64 ramscope --dump 2> /dev/null | grep -c '^Ramscope:')" = 3 ]
sleep 3 | timeout 2 ramscope > grid.txt
sh [ "$(wc -l < grid.txt)" = 25 ] && grep -q '^Ramscope: Version 2.58' grid.txt
sudo RAMSCOPE_CMOS=hw ramscope --dump
none
RAMSCOPE_CMOS=file:examples/bochs.cmos build/ramscope --fields    # a Bochs image
sh out=$(RAMSCOPE_CMOS=file:examples/bochs.cmos build/ramscope --fields 2> /dev/null); grep -qx 'Date : 1999-12-31' <<< "$out" && grep -qx 'Checksum : valid (0x05c1)' <<< "$out"
RAMSCOPE_CMOS=file:examples/coreboot.cmos build/ramscope --fields --layout examples/cmos.layout
sh RAMSCOPE_CMOS=file:examples/coreboot.cmos build/ramscope --fields --layout examples/cmos.layout 2> /dev/null | grep -qx 'boot_label = coreboot'
sudo RAMSCOPE_CMOS=hw build/ramscope --save pc.cmos               # the real chip's image
none
build/ramscope --save sim.cmos && RAMSCOPE_CMOS=file:sim.cmos build/ramscope --dump
sh [ "$(wc -c < sim.cmos)" = 128 ] && [ "$(RAMSCOPE_CMOS=file:sim.cmos build/ramscope --dump 2> /dev/null | sed -n 1p)" = "Ramscope: CMOS RTC RAM length is 128 (80h) bytes." ]
RAMSCOPE_CMOS=file:bochs.cmos ramscope --fields
sh RAMSCOPE_CMOS=file:bochs.cmos ramscope --fields 2> /dev/null | grep -qx 'Floppy drive A : 1.44 MB 3.5"'
RAMSCOPE_CMOS=file:coreboot.cmos ramscope --fields --layout cmos.layout
sh RAMSCOPE_CMOS=file:coreboot.cmos ramscope --fields --layout cmos.layout 2> /dev/null | grep -qx 'Checksum : valid (0x03e6)'
sudo RAMSCOPE_CMOS=hw ramscope --save pc.cmos
none
sleep 3 | timeout 2 ramscope > screen.txt
sh [ "$(sed -n 7p screen.txt)" = "  ** CMOS RTC RAM **" ] && grep -q '^Ramscope: Version 2.58' screen.txt
EOF
)

declare -A how seen
while IFS= read -r example && IFS= read -r way; do
  how[$example]=$way
done <<< "$rows"

while IFS= read -r example; do
  way=${how[$example]-}
  if [ -z "$way" ]; then
    fail "an example without a test: $example"
    continue
  fi
  seen[$example]=1
  # The README's examples run at the top of the tree, the man pages' beside the sample log.
  dir=$tree
  case $example in
    driftlog* | "(printf"* | "sleep 3"* | "RAMSCOPE_CMOS=at64 ramscope"* | ramscope | "RAMSCOPE_CMOS=file:"*" ramscope"*)
      dir=$tree/examples
      ;;
  esac
  case $way in
    ci | dos | none) pass ;;
    tmux* | tail*)
      command=$example
      [ "${way%% *}" = tail ] && command=${example#*cmake --build build -j && }
      start_pane 80 25 tmux-256color "$dir" env HOME="$work/home" PATH="$build:$PATH" bash -c "$command"
      check "$example: shows ${way#* }" wait_for "${way#* }"
      keys Escape
      check "$example: ends on Esc" wait_end
      check "$example: exit status 0 ($(exit_status))" [ "$(exit_status)" = 0 ]
      ;;
    sh*)
      (cd "$dir" && HOME=$work/home PATH="$build:$PATH" bash -c "$example" > /dev/null 2>&1)
      check "$example: ${way#sh }" bash -c "cd '$dir' && source_dir='$source_dir' HOME='$work/home' PATH='$build:$PATH' && ${way#sh }"
      ;;
  esac
done < <(documented)

for example in "${!how[@]}"; do
  [ -n "${seen[$example]-}" ] || fail "a test row for an example that the documents no longer hold: $example"
done

finish doc_examples
