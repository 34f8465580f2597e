#!/usr/bin/env bash
# RAMSCOPE_CMOS=file:PATH and ramscope --save: images of 64, 128 and 256 bytes shown with their
# clock frozen, every other size and an unreadable file refused (status 2, nothing drawn), the
# image's bytes unchanged after every run, --save through a temporary file and a rename that
# loads back with file:, and the refusals of --layout and --save.
. "$(dirname "$0")/e2e_lib.bash"
ramscope=$build/ramscope
cd "$work" || exit 1

# image SIZE NAME: an AT image of SIZE bytes: 31 December 1999, 23:59:50 in BCD, 24-hour,
# status A 26h, D 80h; then 0Eh up filled with a pattern.
image() {
  python3 -c "
import sys
size = int(sys.argv[1])
d = bytearray((i * 37 + 11) & 0xFF for i in range(size))
d[0:14] = bytes([0x50, 0, 0x59, 0, 0x23, 0, 6, 0x31, 0x12, 0x99, 0x26, 0x02, 0, 0x80])
if size > 0x32: d[0x32] = 0x19
open(sys.argv[2], 'wb').write(d)" "$1" "$2"
}
# hexrows FILE FIRST COUNT: the file's bytes FIRST.. as the dump's rows show them: 16 upper-case
# values a row; dumprows COUNT: the first COUNT value rows of a dump, without the row labels.
hexrows() { xxd -u -s "$2" -l "$3" -c 16 -p "$1" | sed 's/../& /g; s/ $//'; }
dumprows() { grep -E '^[0-7]x' | sed -E 's/^[0-7]x→//; s/ +/ /g' | head -n "$1"; }

# ---- Sizes that are no image: status 2, the file and the reason, nothing drawn, for every mode.
for size in 0 63 100 300; do
  head -c "$size" /dev/urandom > "bad$size.bin"
  want="ramscope: bad$size.bin: $size bytes, not a CMOS image of 64, 128 or 256 bytes"
  [ "$size" = 1 ] && want=${want/bytes,/byte,}
  for mode in "" --dump --fields "--save out$size.cmos"; do
    # shellcheck disable=SC2086
    RAMSCOPE_CMOS=file:bad$size.bin "$ramscope" $mode < /dev/null > out 2> err
    rc=$?
    check "$size bytes ${mode:-viewer}: status 2 ($rc)" [ "$rc" = 2 ]
    check "$size bytes ${mode:-viewer}: nothing drawn or written" [ ! -s out ]
    same "$size bytes ${mode:-viewer}: the message" "$want" "$(cat err)"
  done
  check "$size bytes: no save was made" [ ! -e "out$size.cmos" ]
done
mkdir folder.bin
mkfifo fifo.bin
for case in "missing.bin:No such file or directory" "folder.bin:Is a directory" \
  "fifo.bin:not a regular file"; do
  RAMSCOPE_CMOS=file:${case%%:*} timeout 10 "$ramscope" --dump < /dev/null > out 2> err
  rc=$?
  check "${case%%:*}: status 2 ($rc)" [ "$rc" = 2 ]
  same "${case%%:*}: the message" "ramscope: ${case%%:*}: ${case#*:}" "$(cat err)"
done
RAMSCOPE_CMOS=file: "$ramscope" --dump < /dev/null > out 2> err
check "file: without a path: status 2" [ $? = 2 ]
same "file: without a path: the message" "ramscope: RAMSCOPE_CMOS=file: names no file (file:PATH)." "$(cat err)"

# ---- Images of 64, 128 and 256 bytes: the RTC RAM's registers, the time frozen, the file as it was.
for size in 64 128 256; do
  image "$size" "at$size.cmos"
  sum=$(sha256sum < "at$size.cmos")
  length=$([ "$size" = 64 ] && echo " 64 (40h)" || echo "128 (80h)")
  RAMSCOPE_CMOS=file:at$size.cmos "$ramscope" --dump > dump 2> err
  check "$size: --dump status 0" [ $? = 0 ]
  same "$size: the RTC line" "Ramscope: CMOS RTC RAM length is $length bytes." "$(sed -n 1p dump)"
  same "$size: no 82360SL-type RAM" "Ramscope: ** No 82360SL(MCA)-type CMOS RAM is available in this machine. **" "$(sed -n 2p dump)"
  check "$size: the image's date and time" grep -qx 'Ramscope: Indicated CMOS RTC date and time is 1999/12/31 23:59:50.' dump
  registers=$([ "$size" = 64 ] && echo 64 || echo 128)
  same "$size: the grid holds the image's registers" "$(hexrows "at$size.cmos" 0 "$registers")" \
    "$(dumprows $((registers / 16)) < dump)"
  check "$size: the closing note says it was an image" grep -q 'CMOS image, its clock frozen' err
  # The live viewer, ended by a signal after two seconds: the time has not moved.
  sleep 3 | RAMSCOPE_CMOS=file:at$size.cmos timeout 2 "$ramscope" > screen 2> /dev/null
  check "$size: the viewer's clock stands still" \
    grep -qx 'Ramscope: Indicated CMOS RTC date and time is 1999/12/31 23:59:50.' screen
  RAMSCOPE_CMOS=file:at$size.cmos "$ramscope" --fields > fields 2> /dev/null
  check "$size: --fields status 0" [ $? = 0 ]
  check "$size: --fields reads the image's time" grep -qx 'Time : 23:59:50' fields
  RAMSCOPE_CMOS=file:at$size.cmos+mca "$ramscope" --dump > dump 2> /dev/null
  same "$size+mca: the simulated 82360SL-type RAM beside it" \
    "Ramscope: 82360SL(MCA)-type CMOS RAM length is   128 (0080h) bytes." "$(sed -n 2p dump)"
  RAMSCOPE_CMOS=file:at$size.cmos "$ramscope" --save "saved$size.cmos" 2> /dev/null
  check "$size: --save status 0" [ $? = 0 ]
  check "$size: --save writes the RTC RAM's registers" cmp -s "saved$size.cmos" <(head -c "$registers" "at$size.cmos")
  check "$size: the image is unchanged after every run" [ "$(sha256sum < "at$size.cmos")" = "$sum" ]
done
# Update in progress never shows: A's bit 7 reads clear even where the image has it set.
image 128 uip.cmos
printf '\xA6' | dd of=uip.cmos bs=1 seek=10 conv=notrunc status=none
RAMSCOPE_CMOS=file:uip.cmos "$ramscope" --fields 2> /dev/null | grep -qx 'Update in progress : no'
check "an image's update bit stays clear" [ $? = 0 ]

# ---- --save from the simulated RTC loads back with file: and dumps the same registers.
RAMSCOPE_CMOS=at64 "$ramscope" --save sim64.cmos 2> err
check "at64 --save status 0" [ $? = 0 ]
check "at64 --save: 64 bytes" [ "$(wc -c < sim64.cmos)" = 64 ]
check "--save leaves no temporary file" [ -z "$(ls -A | grep '^\.ramscope-')" ]
check "--save: the mode that the umask gives" [ "$(stat -c %a sim64.cmos)" = "$(printf '%o' $((0666 & ~$(umask))))" ]
RAMSCOPE_CMOS=file:sim64.cmos "$ramscope" --dump > dump 2> /dev/null
same "the saved image dumps its registers" "$(hexrows sim64.cmos 0 64)" "$(dumprows 4 < dump)"
"$ramscope" --save sim128.cmos 2> /dev/null && RAMSCOPE_CMOS=file:sim128.cmos "$ramscope" --save again.cmos 2> /dev/null
check "saved, loaded and saved again: the same bytes" cmp -s sim128.cmos again.cmos

# ---- --save that cannot: status 1, a message, nothing left behind; never over the image shown.
"$ramscope" --save no/such/folder/x.cmos > out 2> err
check "--save into a missing folder: status 1" [ $? = 1 ]
check "--save into a missing folder: the message" grep -qx 'ramscope: no/such/folder/x.cmos: cannot save: No such file or directory' err
mkdir target.cmos
"$ramscope" --save target.cmos > out 2> err
check "--save over a folder: status 1" [ $? = 1 ]
check "--save over a folder: the message" grep -q '^ramscope: target.cmos: cannot save: ' err
check "--save over a folder: no temporary file left" [ -z "$(ls -A | grep '^\.ramscope-')" ]
cp at128.cmos shown.cmos
ln -s shown.cmos link.cmos
sum=$(sha256sum < shown.cmos)
RAMSCOPE_CMOS=file:shown.cmos "$ramscope" --save link.cmos > out 2> err
check "--save over the image shown: status 1" [ $? = 1 ]
check "--save over the image shown: the message" grep -qx 'ramscope: link.cmos: is the CMOS image shown; not saved over it' err
check "--save over the image shown: the image as it was" [ "$(sha256sum < shown.cmos)" = "$sum" ]
RAMSCOPE_CMOS=none "$ramscope" --save none.cmos > out 2> err
check "--save without an RTC RAM: status 1" [ $? = 1 ]
check "--save without an RTC RAM: the message" grep -qx 'ramscope: no CMOS RTC RAM answered on ports 70h/71h.' err
check "--save without an RTC RAM: no file" [ ! -e none.cmos ]

# ---- The command line: --layout belongs to --fields; a layout's mistakes by file and line.
"$ramscope" --layout x.layout > out 2> err
check "--layout alone: status 2" [ $? = 2 ]
same "--layout alone: the message" "ramscope: --layout is read by --fields only
Try 'ramscope --help' for more information." "$(cat err)"
"$ramscope" --dump --layout x.layout > out 2> err
check "--layout with --dump: status 2" [ $? = 2 ]
printf 'entries\n384 8 h 0 a\n388 8 h 0 b\n' > overlap.layout
"$ramscope" --fields --layout overlap.layout > out 2> err
check "a layout error: status 2" [ $? = 2 ]
check "a layout error: nothing on stdout" [ ! -s out ]
same "a layout error: file, line and what" \
  "ramscope: overlap.layout:3: b starts inside a byte and runs past it" "$(cat err)"
"$ramscope" --fields --layout missing.layout > out 2> err
check "a missing layout: status 2" [ $? = 2 ]
same "a missing layout: the message" "ramscope: missing.layout: No such file or directory" "$(cat err)"

finish ramscope_image
