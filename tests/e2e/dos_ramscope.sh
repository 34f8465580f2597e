#!/usr/bin/env bash
# RAMSCOPE.COM in DOSBox. DOSBox's emulated CMOS keeps only the low seven bits of a value
# written to it and answers nothing on ports 74h/76h, so the probes find no RTC RAM (a test
# value of 128 or more reads back changed) and no 82360SL-type RAM: the program's end is the
# no-RTC one, and its screen must equal the hosted RAMSCOPE_CMOS=none screen cell for cell.
# Every register the probe wrote must hold its old value afterwards, as far as DOSBox can hold
# one: a register whose value had bit 7 set keeps only the other seven bits of the value that
# the probe wrote back.
. "$(dirname "$0")/dos_lib.bash" "$@"
need_dos
hosted=$build/tests/hosted_screen
cp "$dos/RAMSCOPE.COM" "$dos_tests"/{SCRCOPY,CMOSREAD,VIDMODE,RUNWITH}.COM "$drive/"

"$hosted" ramscope-none "$work/none.scr" || fail "the hosted run"
cat > "$work/steps.bat" << 'BAT'
cls
C:\CMOSREAD.COM C:\OUT\BEFORE.BIN
C:\RUNWITH.COM C:\OUT\RAMSCOPE.RUN 0000 C:\RAMSCOPE.COM > C:\OUT\RAMSCOPE.OUT
C:\SCRCOPY.COM C:\OUT\RAMSCOPE.SCR
C:\CMOSREAD.COM C:\OUT\AFTER.BIN
C:\VIDMODE.COM 01
C:\RAMSCOPE.COM > C:\OUT\MODE01.OUT
if errorlevel 1 echo refused > C:\OUT\MODE01.RC
C:\SCRCOPY.COM C:\OUT\MODE01.SCR
C:\VIDMODE.COM 03
BAT
dosbox_run || fail "the DOSBox run"
echo "dosbox run: $dosbox_seconds s"

same_screen "the screen equals the hosted RAMSCOPE_CMOS=none one" "$work/none.scr" \
  "$drive/OUT/RAMSCOPE.SCR"
# The missing RTC RAM's bell sounds through the BIOS (RUNWITH.COM counts the teletype's bells).
same "exit code 0, one bell through the BIOS" "exit 0 bells 1" "$(tr -d '\r' < "$drive/OUT/RAMSCOPE.RUN")"
same "nothing on standard output" "" "$(cat "$drive/OUT/RAMSCOPE.OUT")"

# Registers 0Eh-3Fh and 4Eh-7Fh behind 70h/71h, 0-7Fh behind 74h/76h (the reader's layout).
compare_registers() {
  python3 - "$drive/OUT/BEFORE.BIN" "$drive/OUT/AFTER.BIN" << 'PY'
import sys
before, after = (open(p, "rb").read() for p in sys.argv[1:3])
if len(before) != 256 or len(after) != 256:
    print("the register dumps are not 256 bytes"); sys.exit(1)
bad, masked = [], []
for i, (b, a) in enumerate(zip(before, after)):
    name = ("RTC %02Xh" if i < 128 else "82360SL %02Xh") % (i % 128)
    if a == b:
        continue
    if i < 128 and b & 0x80 and a == b & 0x7F:
        masked.append(name)
    else:
        bad.append("%s: %02Xh before, %02Xh after" % (name, b, a))
if masked:
    print("kept without bit 7 by DOSBox: " + ", ".join(masked))
for line in bad:
    print("changed: " + line)
sys.exit(1 if bad else 0)
PY
}
check "every CMOS register holds its old value" compare_registers

same "mode 01: nothing on standard output" "" "$(cat "$drive/OUT/MODE01.OUT")"
same "mode 01: the message on the screen (standard error), broken between words" \
  "Ramscope: ** This program needs an"$'\n'"80-column colour text mode. **" \
  "$(screen_text "$drive/OUT/MODE01.SCR" 40 | sed '/^$/d')"
same "mode 01: exit code 1" "refused" "$(tr -d '\r ' < "$drive/OUT/MODE01.RC")"

finish dos_ramscope
