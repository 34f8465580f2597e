#!/usr/bin/env bash
# ramscope against a real MC146818: a throw-away Linux guest under qemu-system-x86_64 (TCG) runs
# the static ramscope with RAMSCOPE_CMOS=hw as root, with the CMOS registers dumped before and
# after. The run must find the guest's 128-register RTC RAM and no 82360SL-type RAM, leave the
# RAM as it was, and leave the clock's date and time right.
# Needs qemu-system-x86, busybox-static, cpio and the Debian cloud kernel (fetched once into a
# cache outside the source tree); installs what is missing when run as root, else skips.
. "$(dirname "$0")/e2e_lib.bash"
cache=${RAMSCOPE_QEMU_CACHE:-$build/qemu-cache}

case $(uname -m) in x86_64) ;; *) echo "skipped: needs an x86-64 host"; exit 77 ;; esac

static_busybox() { [ -x /bin/busybox ] && ldd /bin/busybox 2>&1 | grep -q 'not a dynamic'; }
need=()
command -v qemu-system-x86_64 > /dev/null || need+=(qemu-system-x86)
static_busybox || need+=(busybox-static)
command -v cpio > /dev/null || need+=(cpio)
if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ] && command -v apt-get > /dev/null; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${need[@]}" > /dev/null ||
      { echo "skipped: cannot install ${need[*]}"; exit 77; }
  else
    echo "skipped: missing ${need[*]}"
    exit 77
  fi
fi
static_busybox || { echo "skipped: /bin/busybox is not static (install busybox-static)"; exit 77; }

# The kernel: Debian's cloud kernel, only its vmlinuz kept, outside the source tree.
mkdir -p "$cache"
kernel=$(ls "$cache"/vmlinuz-* 2> /dev/null | head -n 1)
if [ -z "$kernel" ]; then
  package=$(apt-cache depends linux-image-cloud-amd64 2> /dev/null | sed -n 's/.*Depends: \(linux-image-[^ ]*\)/\1/p' | head -n 1)
  [ -n "$package" ] || { echo "skipped: no linux-image-cloud-amd64 in the package lists"; exit 77; }
  (cd "$cache" && timeout 300 apt-get download "$package" > /dev/null 2>&1) ||
    { echo "skipped: cannot download $package"; exit 77; }
  mkdir -p "$work/deb"
  dpkg-deb --fsys-tarfile "$cache"/"$package"_*.deb | tar -x -C "$work/deb" --wildcards './boot/vmlinuz-*'
  cp "$work"/deb/boot/vmlinuz-* "$cache"/
  rm -f "$cache"/"$package"_*.deb
  kernel=$(ls "$cache"/vmlinuz-* | head -n 1)
fi

# The static programs: ramscope from its own build folder, and the register dump helper.
# FindCurses names the shared libraries; a static link needs the archives (and tinfo last).
static=$build/static
cmake -S "$source_dir" -B "$static" -DCMAKE_BUILD_TYPE=Release -DSTATIC_PROGRAMS=ON -DBUILD_TESTS=OFF \
  > "$work/cmake.log" 2>&1 &&
  cmake --build "$static" -j"$(nproc)" --target ramscope >> "$work/cmake.log" 2>&1 ||
  { cat "$work/cmake.log"; echo "FAIL: static ramscope does not build"; exit 1; }
g++ -static -O2 -o "$work/cmos_dump" "$source_dir/tests/programs/cmos_dump.cpp" ||
  { echo "FAIL: cmos_dump does not build"; exit 1; }

root=$work/root
mkdir -p "$root"/{bin,proc,sys,dev,tmp}
cp /bin/busybox "$root/bin/busybox"
cp "$static/ramscope" "$work/cmos_dump" "$root/bin/"
cat > "$root/init" << 'INIT'
#!/bin/busybox sh
/bin/busybox --install -s /bin
export PATH=/bin
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev
echo "=== before"
cmos_dump
echo "=== run"
# At the end of input (Esc) the program clears its screen and ends with status 0.
RAMSCOPE_CMOS=hw ramscope < /dev/null > /tmp/ended 2> /tmp/err
echo "status $?"
# With a keyboard that stays silent, SIGTERM ends it; its dump shows the live screen.
mkfifo /tmp/keys
sleep 60 > /tmp/keys &
holder=$!
RAMSCOPE_CMOS=hw ramscope < /tmp/keys > /tmp/screen 2>> /tmp/err &
viewer=$!
sleep 2
kill -TERM $viewer
wait $viewer
echo "terminated $?"
kill $holder
# What the bytes mean, the chip's image saved, and that image loaded back.
RAMSCOPE_CMOS=hw ramscope --fields > /tmp/fields 2>> /tmp/err
echo "fields $?"
RAMSCOPE_CMOS=hw ramscope --save /tmp/guest.cmos 2>> /tmp/err
echo "save $?"
RAMSCOPE_CMOS=hw ramscope --dump > /tmp/hwdump 2>> /tmp/err
RAMSCOPE_CMOS=file:/tmp/guest.cmos ramscope --dump > /tmp/filedump 2>> /tmp/err
echo "=== fields"
cat /tmp/fields
echo "=== saved"
od -An -tx1 -v /tmp/guest.cmos
echo "=== hwdump"
cat /tmp/hwdump
echo "=== filedump"
cat /tmp/filedump
echo "=== screen"
cat /tmp/screen
echo "=== stderr"
cat /tmp/err
echo "=== after"
cmos_dump
echo "=== end"
poweroff -f
INIT
chmod +x "$root/init"
(cd "$root" && find . | cpio -o -H newc 2> /dev/null | gzip -1 > "$work/initrd.gz")

start=$(date -u +%s)
timeout 120 qemu-system-x86_64 -nographic -m 256 -no-reboot -accel tcg -rtc base=utc \
  -kernel "$kernel" -initrd "$work/initrd.gz" \
  -append 'console=ttyS0 panic=-1 quiet loglevel=3' < /dev/null > "$work/serial" 2>&1
qemu_status=$?
ended=$(date -u +%s)
tr -d '\r' < "$work/serial" > "$work/log"

# (The first line of the guest's output follows the firmware's terminal codes.)
section() { sed -n "/=== $1\$/,/^=== /p" "$work/log" | sed '1d;$d'; }

check "the guest ran to its end (qemu status $qemu_status)" grep -q '^=== end$' "$work/log"
screen=$(section screen)
check "ramscope ended on Esc with status 0" grep -q '^status 0$' "$work/log"
check "SIGTERM ended the live run" grep -q '^terminated 143$' "$work/log"
check "the grid was live" grep -qx '  \*\* CMOS RTC RAM \*\*' <<< "$screen"
check "the date field" grep -Eq '^Ramscope: Indicated CMOS RTC date and time is [0-9/]{10} [0-9:]{8}\.$' <<< "$screen"
check "RTC line" grep -qx 'Ramscope: CMOS RTC RAM length is 128 (80h) bytes.' <<< "$screen"
check "no 82360SL line" grep -qx 'Ramscope: \*\* No 82360SL(MCA)-type CMOS RAM is available in this machine. \*\*' <<< "$screen"
check "banner" grep -q '^Ramscope: Version 2.58 ' <<< "$screen"
check "no simulated-RAM note for real ports" bash -c '! grep -q simulated <<< "$1"' _ "$(section stderr)"

regs() { section "$1" | sed -n 's/^cmos [0-9A-F]*://p' | tr -s ' \n' ' ' | sed 's/^ //'; }
before=($(regs before))
after=($(regs after))
check "both dumps have 128 registers" [ ${#before[@]} -eq 128 -a ${#after[@]} -eq 128 ]
changed=""
for ((r = 14; r < 128; r++)); do
  [ $r -eq $((0x32)) ] && continue  # the century: part of the running clock
  [ "${before[$r]:-}" = "${after[$r]:-}" ] || changed+=" $(printf '%02Xh' $r)"
done
check "RAM 0Eh-7Fh unchanged (changed:${changed:- none})" [ -z "$changed" ]
clock=$(section after | sed -n 's/^clock //p')
shown=$(date -u -d "$clock" +%s 2> /dev/null || echo 0)
check "the clock after the run is the host's UTC ($clock)" [ "$shown" -ge $((start - 2)) -a "$shown" -le $((ended + 2)) ]

# --fields on QEMU's CMOS: what QEMU set for a 256 MB guest, and the checksum it leaves.
fields=$(section fields)
check "--fields status 0" grep -q '^fields 0$' "$work/log"
for line in 'Base memory : 640 KB' 'Extended memory : 65535 KB' \
  'Memory above 16 MB : 3840 x 64 KB (245760 KB)' 'Floppy drive A : 2.88 MB 3.5"' \
  'Checksum : bad (stored 0x0000, computed 0x02d7)' 'Clock format : BCD, 24-hour'; do
  check "--fields on QEMU: $line" grep -qxF "$line" <<< "$fields"
done
# --save: the chip's 128 registers, which file: loads back and dumps as the chip dumps them
# (the clock's row aside, which moves between the runs).
saved=($(section saved))
check "--save status 0" grep -q '^save 0$' "$work/log"
check "--save wrote 128 registers (${#saved[@]})" [ ${#saved[@]} -eq 128 ]
changed=""
for ((r = 14; r < 128; r++)); do
  [ $r -eq $((0x32)) ] && continue
  [ "${saved[$r]^^}" = "${before[$r]:-}" ] || changed+=" $(printf '%02Xh' $r)"
done
check "--save: the image holds the chip's 0Eh-7Fh (differ:${changed:- none})" [ -z "$changed" ]
grid_rows() { section "$1" | grep -E '^[1-7]x'; }
same "the saved image dumps the chip's registers" "$(grid_rows hwdump)" "$(grid_rows filedump)"
check "the image dumps as 128 registers" grep -qx 'Ramscope: CMOS RTC RAM length is 128 (80h) bytes.' <<< "$(section filedump)"

if [ "$failures" -ne 0 ]; then
  echo "--- guest log"
  cat "$work/log"
fi
finish ramscope_qemu
