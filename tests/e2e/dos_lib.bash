# Shared by the dos_*.sh end-to-end scripts: DOSBox runs of the DOS programs and their checks.
# A run is one DOSBox session with SDL's dummy video and audio drivers and a generated
# configuration whose autoexec mounts $work/c as C: and runs the steps of $work/steps.bat there
# as C:\STEPS.BAT (the autoexec itself holds only a few kilobytes) under @echo off, then exits. Sourced with the build folder and the source folder as $1 and $2.
. "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.bash" "$@"
dos=$build/dos
dos_tests=$dos/tests

# need_dos: skips the script (status 77) without DOSBox or without the DOS programs.
need_dos() {
  command -v dosbox > /dev/null || {
    echo "dosbox is missing"
    exit 77
  }
  [ -f "$dos/DRIFTLOG.COM" ] || {
    echo "no DOS programs in $dos (g++ -m16 does not work here)"
    exit 77
  }
}

# The C: drive of the runs, with the test programs in its root.
drive=$work/c
mkdir -p "$drive/OUT"

# BIOS key words (scan code, character) by name, as KEYS.COM stores them.
declare -A bios_key=(
  [Up]=4800 [Down]=5000 [PgUp]=4900 [PgDn]=5100 [Home]=4700 [End]=4F00
  [CtrlHome]=7700 [CtrlEnd]=7500 [F1]=3B00 [CtrlPgUp]=8400 [Esc]=011B [Enter]=1C0D
  [GreyUp]=48E0 [GreyDown]=50E0 [GreyPgUp]=49E0 [GreyPgDn]=51E0 [GreyHome]=47E0
  [GreyEnd]=4FE0 [GreyCtrlHome]=77E0 [GreyCtrlEnd]=75E0
)
# key_words NAME...: the words for KEYS.COM (Char:N is the character N with scan code 0).
key_words() {
  local name words=()
  for name in "$@"; do
    if [[ $name == Char:* ]]; then
      words+=("$(printf '00%02X' "${name#Char:}")")
    else
      words+=("${bios_key[$name]:?unknown key $name}")
    fi
  done
  echo "${words[*]}"
}

# dosbox_run [CYCLES]: runs $work/steps.bat in one DOSBox session (cycles=max unless given, the
# processor type $dosbox_cputype, auto unless set); dosbox_seconds holds its wall time.
dosbox_run() {
  local cycles=${1:-max}
  {
    echo "[sdl]"
    echo "fullscreen=false"
    echo "output=surface"
    echo "[dosbox]"
    echo "machine=svga_s3"
    echo "memsize=16"
    echo "[cpu]"
    echo "core=auto"
    echo "cputype=${dosbox_cputype:-auto}"
    echo "cycles=$cycles"
    echo "[mixer]"
    echo "nosound=true"
    echo "[speaker]"
    echo "pcspeaker=false"
    echo "tandy=off"
    echo "[sblaster]"
    echo "sbtype=none"
    echo "[gus]"
    echo "gus=false"
    echo "[midi]"
    echo "mpu401=none"
    echo "[autoexec]"
    echo "mount c \"$drive\""
    echo "c:"
    echo "STEPS.BAT"
  } > "$work/dosbox.conf"
  { echo "@echo off"; cat "$work/steps.bat"; echo "exit"; } | sed 's/$/\r/' > "$drive/STEPS.BAT"
  local start end
  start=$(date +%s%N)
  HOME=$work SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    timeout 300 dosbox -conf "$work/dosbox.conf" > "$work/dosbox.log" 2>&1
  local status=$?
  end=$(date +%s%N)
  dosbox_seconds=$(awk -v n=$((end - start)) 'BEGIN {printf "%.2f", n / 1e9}')
  if [ $status -ne 0 ]; then
    echo "dosbox ended with status $status"
    tail -5 "$work/dosbox.log"
  fi
  return $status
}

# screen_diff A B: the cells (row, column, code/attribute) and cursors in which two screen
# copies differ, at most 20 lines; nothing when they are equal.
screen_diff() {
  # cmp -l: the offset from 1, then both bytes in octal.
  cmp -l "$1" "$2" 2> /dev/null | awk '
    function octal(text,   n, i) { n = 0; for (i = 1; i <= length(text); ++i) n = n * 8 + substr(text, i, 1); return n }
    { offset = $1 - 1
      if (offset >= 4000) { printf "cursor %s: %d / %d\n", (offset == 4000 ? "row" : "column"), octal($2), octal($3); next }
      cell = int(offset / 2)
      printf "row %d column %d %s: %d / %d\n", int(cell / 80) + 1, cell % 80 + 1, (offset % 2 ? "attribute" : "code"), octal($2), octal($3) }' |
    head -20
  [ "$(stat -c %s "$1")" = "$(stat -c %s "$2")" ] || echo "sizes differ: $(stat -c %s "$1") / $(stat -c %s "$2")"
}

# same_screen DESCRIPTION EXPECTED ACTUAL: one check that two screen copies are equal.
same_screen() {
  if [ -f "$3" ] && cmp -s "$2" "$3"; then
    pass
  else
    fail "$1"
    if [ -f "$3" ]; then screen_diff "$2" "$3"; else echo "no screen copy $3"; fi
  fi
}

# screen_text FILE [COLUMNS]: the screen copy's 25 rows as text (codes 32-126, others as '.'),
# rows of 80 cells unless COLUMNS says otherwise (40 in a 40-column mode).
screen_text() {
  od -An -v -tu1 -w$((${2:-80} * 2)) "$1" | head -25 | awk '{
    s = ""; for (i = 1; i <= NF; i += 2) s = s sprintf("%c", ($i >= 32 && $i < 127) ? $i : 46)
    sub(/ +$/, "", s); print s }'
}
