#!/usr/bin/env bash
# ramscope --fields --layout against nvramtool (Debian's coreboot-utils) as an independent peer:
# the layouts of tests/fixtures/ramscope (every config type, enumerations with gaps, a layout of
# 64 bytes, of one bank and of both banks) over random images, some with made-up strings and
# enumeration values, some with a right checksum. Every image's lines must equal those of
# `nvramtool -y LAYOUT -D IMAGE -a`, line for line; the checksum line must say what -c (the
# stored value) and the warning of -a (the computed one) say; the image must not change.
. "$(dirname "$0")/e2e_lib.bash"
ramscope=$build/ramscope
fixtures=$source_dir/tests/fixtures/ramscope
nvramtool=$(command -v nvramtool || echo /usr/sbin/nvramtool)
[ -x "$nvramtool" ] || { echo "skipped: nvramtool is missing (install coreboot-utils)"; exit 77; }
command -v python3 > /dev/null || { echo "skipped: python3 is missing"; exit 77; }

count=${LAYOUT_IMAGES:-40}
# make_images LAYOUT SIZE FOLDER: COUNT images of SIZE bytes for LAYOUT: random bytes; every
# third image with printable strings and enumeration values of the layout's tables; every
# second with the layout's checksum right.
make_images() {
  python3 - "$1" "$2" "$3" "$count" << 'PY'
import random, sys
layout, size, folder, count = sys.argv[1], int(sys.argv[2]), sys.argv[3], int(sys.argv[4])
entries, enums, checksum, section = [], {}, None, None
for line in open(layout):
    words = line.split()
    if not words or words[0].startswith('#'):
        continue
    if words[0] in ('entries', 'enumerations', 'checksums'):
        section = words[0]
    elif section == 'entries':
        entries.append((int(words[0], 0), int(words[1], 0), words[2], int(words[3], 0)))
    elif section == 'enumerations':
        enums.setdefault(int(words[0], 0), []).append(int(words[1], 0))
    elif section == 'checksums':
        checksum = [int(w, 0) for w in words[1:4]]
def put(image, start, length, value):
    for i in range(length):
        bit = start + i
        if value >> i & 1:
            image[bit // 8] |= 1 << bit % 8
        else:
            image[bit // 8] &= ~(1 << bit % 8) & 0xFF
for n in range(count):
    rng = random.Random(n * 7919 + size)
    image = bytearray(rng.randrange(256) for _ in range(size))
    if n % 3 == 1:
        for start, length, config, ident in entries:
            if config == 's':
                text = bytes(rng.randrange(32, 127) for _ in range(rng.randrange(length // 8 + 1)))
                field = (text + bytes(length // 8))[:length // 8]
                image[start // 8:start // 8 + length // 8] = field
            elif config == 'e' and enums.get(ident):
                values = [v for v in enums[ident] if v < 1 << length]
                if values:
                    put(image, start, length, rng.choice(values))
    if checksum and n % 2 == 0:
        start, end, location = checksum
        total = sum(image[start // 8:end // 8 + 1]) & 0xFFFF
        image[location // 8:location // 8 + 2] = bytes([total >> 8, total & 0xFF])
    open('%s/image%02d.bin' % (folder, n), 'wb').write(image)
PY
}

images=0
lines=0
equal=0
valid=0
bad=0
for pair in options64.layout:64 options128.layout:128 options256.layout:256; do
  layout=$fixtures/${pair%:*}
  size=${pair#*:}
  folder=$work/${pair%:*}
  mkdir -p "$folder"
  make_images "$layout" "$size" "$folder"
  for image in "$folder"/image*.bin; do
    images=$((images + 1))
    before=$(sha256sum < "$image")
    RAMSCOPE_CMOS=file:$image "$ramscope" --fields --layout "$layout" > "$work/ours" 2> "$work/ours.err"
    rc=$?
    # nvramtool makes a smaller image 256 bytes long: it is given a copy.
    cp "$image" "$work/copy.bin"
    "$nvramtool" -y "$layout" -D "$work/copy.bin" -a > "$work/peer" 2> "$work/peer.err"
    cp "$image" "$work/copy.bin"
    stored=$("$nvramtool" -y "$layout" -D "$work/copy.bin" -c 2> /dev/null)
    computed=$(sed -n 's/^Computed checksum: \(0x[0-9a-f]*\)\..*/\1/p' "$work/peer.err")
    [ -n "$computed" ] || computed=$stored
    name="${pair%:*} $(basename "$image")"
    check "$name: exit 0 ($rc)" [ "$rc" = 0 ]
    check "$name: the image is unchanged" [ "$before" = "$(sha256sum < "$image")" ]
    grep -v '^Checksum : ' "$work/ours" > "$work/ours.fields"
    peer_lines=$(wc -l < "$work/peer")
    bad=$((bad + $(grep -c '^# Bad value' "$work/peer")))
    lines=$((lines + peer_lines))
    equal=$((equal + $(paste -d '\n' "$work/ours.fields" "$work/peer" | paste - - |
      awk -F '\t' '$1 == $2' | wc -l)))
    same "$name: the fields as nvramtool -a shows them" "$(cat "$work/peer")" "$(cat "$work/ours.fields")"
    if [ $((stored)) -eq $((computed)) ]; then
      valid=$((valid + 1))
      expected=$(printf 'Checksum : valid (0x%04x)' $((stored)))
    else
      expected=$(printf 'Checksum : bad (stored 0x%04x, computed 0x%04x)' $((stored)) $((computed)))
    fi
    same "$name: the checksum as nvramtool -c and -a give it" "$expected" "$(grep '^Checksum : ' "$work/ours")"
  done
done
echo "nvramtool comparison: $images images over 3 layouts, $equal of $lines lines equal" \
  "($bad bad values), $valid of $images checksums valid"
check "some checksums valid, some bad ($valid of $images)" [ "$valid" -gt 0 -a "$valid" -lt "$images" ]
check "values with and without a meaning were met ($bad of $lines bad)" \
  [ "$bad" -gt 0 -a "$bad" -lt "$lines" ]

# A layout whose fields lie beyond the image: a message for each, no guess, status 1.
head -c 128 "$work/options256.layout/image00.bin" > "$work/bank1.bin"
RAMSCOPE_CMOS=file:$work/bank1.bin "$ramscope" --fields --layout "$fixtures/options256.layout" \
  > "$work/out" 2> "$work/err"
check "fields beyond a 128-byte image: status 1" [ $? = 1 ]
check "fields beyond a 128-byte image: only the first bank's, mode" \
  [ "$(sed 's/^# Bad value -> //; s/ = .*//' "$work/out")" = mode ]
check "fields beyond a 128-byte image: each named" \
  grep -qF "options256.layout:12: bank2_name (bits 1056-1183) lies beyond the 128-byte CMOS" "$work/err"
check "fields beyond a 128-byte image: the checksum too" \
  grep -qF "options256.layout:29: the checksum lies beyond the 128-byte CMOS" "$work/err"

# Layouts that nvramtool refuses are refused here too: status 2, the file and line, no field.
head -c 256 /dev/zero > "$work/zero.bin"
tail='enumerations\n1 0 Off\n1 1 On\nchecksums\n'
while IFS='|' read -r what line body; do
  printf "entries\n0 384 r 0 reserved\n$body" > "$work/bad.layout"
  cp "$work/zero.bin" "$work/copy.bin"
  "$nvramtool" -y "$work/bad.layout" -D "$work/copy.bin" -a > "$work/peer" 2> /dev/null
  peer=$?
  RAMSCOPE_CMOS=file:$work/zero.bin "$ramscope" --fields --layout "$work/bad.layout" > "$work/ours" 2> "$work/ours.err"
  rc=$?
  check "$what: nvramtool refuses it too ($peer)" [ "$peer" != 0 -a ! -s "$work/peer" ]
  check "$what: status 2 ($rc), no field" [ "$rc" = 2 -a ! -s "$work/ours" ]
  check "$what: the line named ($(cat "$work/ours.err"))" grep -q "^ramscope: $work/bad.layout:$line: " "$work/ours.err"
done << EOF
two fields on the same bits|4|384 8 h 0 a\n388 8 h 0 b\n$tail
a field inside another|4|384 16 h 0 a\n392 8 h 0 b\n$tail
a field across a byte from inside one|3|388 8 h 0 a\n$tail
a config that is none|3|384 8 x 0 a\n$tail
an entry of four words|3|384 8 h 0\n$tail
an enumeration's value twice|7|384 8 e 1 a\nenumerations\n1 0 Off\n1 1 On\n1 1 Again\nchecksums\n
a checksum not on a byte|8|384 8 h 0 a\n${tail}checksum 393 1007 1008\n
a checksum not ending with a byte|8|384 8 h 0 a\n${tail}checksum 392 1006 1008\n
a checksum location not on a byte|8|384 8 h 0 a\n${tail}checksum 392 1007 1009\n
a checksum in the area it sums|8|384 8 h 0 a\n${tail}checksum 392 1007 1000\n
a checksum past the CMOS|8|384 8 h 0 a\n${tail}checksum 392 1007 2048\n
a checksummed area in the clock|8|384 8 h 0 a\n${tail}checksum 8 1007 1008\n
EOF

finish ramscope_layout
