#!/usr/bin/env bash
# The drift analysis of the built driftlog: --csv read back by Python's csv module against the
# entries of --text, the summary of a log of a known drift, the chart checked by xmllint and
# drawn by headless chromium (skipped where either is missing), and for all three the missing
# log, a full disk, a closed pipe and a log of random records.
. "$(dirname "$0")/e2e_lib.bash"
driftlog=$build/driftlog
sample=$source_dir/examples
helpers=$source_dir/tests/e2e/drift

# The sample log's CSV against its entries.
(cd "$sample" && "$driftlog" --csv > "$work/sample.csv" 2> "$work/err")
check "--csv: status 0 ($?)" [ $? = 0 ]
check "--csv: nothing on stderr" [ ! -s "$work/err" ]
(cd "$sample" && "$driftlog" --text > "$work/sample.txt")
check "--csv: every row as its entry shows it" \
  python3 "$helpers/csv_against_text.py" "$work/sample.csv" "$work/sample.txt" "$sample/DRIFTFIX.LOG"

# The missing log, a full disk and a closed pipe, for each mode.
mkdir -p "$work/empty" "$work/many"
(ulimit -f 20000; "$build/logwrite" --repeat 200000 "$sample/DRIFTFIX.txt" "$work/many/DRIFTFIX.LOG")
for mode in csv summary chart; do
  (cd "$work/empty" && "$driftlog" --$mode > "$work/out" 2> "$work/err")
  check "--$mode, no log: status 1 ($?)" [ $? = 1 ]
  check "--$mode, no log: the message on stderr" \
    grep -qxF "driftlog: DRIFTFIX.LOG: No such file or directory" "$work/err"
  check "--$mode, no log: nothing on stdout, nothing created" \
    [ ! -s "$work/out" ] && [ -z "$(ls -A "$work/empty")" ]
  (cd "$sample" && "$driftlog" --$mode > /dev/full 2> "$work/err")
  check "--$mode > /dev/full: status 1 ($?)" [ $? = 1 ]
  check "--$mode > /dev/full: says why" \
    grep -qxE "driftlog: cannot write the (CSV|summary|chart): No space left on device" "$work/err"
  (cd "$work/many" && "$driftlog" --$mode 2> "$work/err" | head -1 > /dev/null)
  check "--$mode | head -1: quiet" [ ! -s "$work/err" ]
done

# A clock that gains 1.50 s a day, set at uneven intervals; the coded set (600 s off) and the
# interval with a disabled spell in it (50 s) are left out of the rate.
"$build/logwrite" - "$work/many/DRIFTFIX.LOG" << 'EOF2'
1993-06-01 12:00:00.00 timeset long=4320000 c=-2 name=NET
1993-06-02 12:00:00.00 timeset long=4320150 c=60 name=NET
1993-06-04 12:00:00.00 timeset long=4320300 c=60 name=NET
1993-06-05 00:00:00.00 timeset long=75 c=60 name=NET
1993-06-06 00:00:00.00 timeset long=60000 c=-4 name=NET
1993-06-07 00:00:00.00 timeset long=150 c=60 name=NET
1993-06-07 06:00:00.00 disabled
1993-06-07 07:00:00.00 enabled c=180
1993-06-08 00:00:00.00 timeset long=5000 c=60 name=NET
1993-06-11 00:00:00.00 timeset long=450 c=60 name=NET
EOF2
summary=$(cd "$work/many" && "$driftlog" --summary)
check "--summary: the known drift" \
  grep -qxF "Residual drift: +1.50 s/day over 7.50 days (5 of 7 intervals)" <<< "$summary"
check "--summary: the intervals' drifts" \
  grep -qxF "Interval drifts    : median +1.50 s/day, +1.50 to +1.50 s/day" <<< "$summary"
check "--summary: the disabled interval left out" \
  grep -qE "^1993-06-07 00:00  1993-06-08 00:00 +1.00 +\+50.00 +disabled$" <<< "$summary"

# Random records of every kind, odd values and names (control bytes, quotes, a leading "=").
python3 - "$work/random.txt" << 'EOF2'
import random, sys
random.seed(16)
with open(sys.argv[1], "w") as out:
    for _ in range(3000):
        b = bytearray(random.getrandbits(8) for _ in range(27))
        if random.random() < 0.6:  # mostly real time stamps
            year = random.randint(1980, 2030)
            b[0:8] = bytes([year & 255, year >> 8, random.randint(1, 28), random.randint(1, 12),
                            random.randint(0, 59), random.randint(0, 23), random.randint(0, 99),
                            random.randint(0, 59)])
        b[8] = random.choice([0, 0, 1, 1, 1, 2, 3, 4, 5, 6, 7, 200])
        if b[8] == 0:
            b[15:17] = bytes([random.randint(0, 3), 0])
        if random.random() < 0.1:
            b[19:27] = random.choice([b"=SUM(A1)", b'A,"B"\r\nX', b"+1\x00\x00\x00\x00\x00\x00"])
        out.write("raw " + b.hex() + "\n")
EOF2
mkdir -p "$work/random"
"$build/logwrite" "$work/random.txt" "$work/random/DRIFTFIX.LOG"
(cd "$work/random" && "$driftlog" --csv > "$work/random.csv")
check "--csv, random records: status 0 ($?)" [ $? = 0 ]
check "--csv, random records: 3000 rows of 15 fields" python3 -c '
import csv, sys
rows = list(csv.reader(open(sys.argv[1], encoding="utf-8", newline="")))
sys.exit(not (len(rows) == 3001 and all(len(r) == 15 for r in rows)))' "$work/random.csv"
check "--csv, random records: a name that starts with = as it is" grep -q ',=SUM(A1),' "$work/random.csv"
(cd "$work/random" && "$driftlog" --text > "$work/random.entries")
check "--csv, random records: every row as its entry shows it" \
  python3 "$helpers/csv_against_text.py" "$work/random.csv" "$work/random.entries" "$work/random/DRIFTFIX.LOG"
for log in "$sample" "$work/random"; do
  (cd "$log" && "$driftlog" --summary > "$work/summary")
  widest=$(LC_ALL=C.UTF-8 wc -L < "$work/summary")
  check "--summary of $(basename "$log"): at most 79 columns ($widest)" [ "$widest" -le 79 ]
done

# The chart: well-formed, bounded, and drawn by a real browser with everything inside.
if command -v xmllint > /dev/null; then
  for log in "$sample" "$work/random" "$work/many"; do
    (cd "$log" && "$driftlog" --chart > "$work/chart.xhtml")
    check "--chart of $(basename "$log"): well-formed" xmllint --noout "$work/chart.xhtml"
  done
else
  echo "xmllint is missing: the chart's well-formedness is not checked"
fi
mkdir -p "$work/big"
(ulimit -f 60000; "$build/logwrite" --repeat 1000000 "$work/random.txt" "$work/big/DRIFTFIX.LOG")
(cd "$work/big" && "$driftlog" --chart > "$work/big.xhtml")
marks=$(grep -oE '<(circle|path|line|rect) ' "$work/big.xhtml" | wc -l)
check "--chart of a million records: at most a few thousand marks ($marks)" [ "$marks" -le 5000 ]
check "--chart of a million records: under a megabyte ($(wc -c < "$work/big.xhtml"))" \
  [ "$(wc -c < "$work/big.xhtml")" -lt 1000000 ]

browser=$(command -v chromium || command -v chromium-browser || true)
if [ -n "$browser" ]; then
  flags=(--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
    --disable-component-update --disable-sync)
  [ "$(id -u)" = 0 ] && flags+=(--no-sandbox)
  # run_browser ARGS...: chromium on a new empty profile, its noise on stderr dropped.
  run_browser() {
    local profile
    profile=$(mktemp -d "$work/profile.XXXXXX")
    timeout 120 "$browser" "${flags[@]}" --user-data-dir="$profile" "$@" 2> /dev/null
  }
  (cd "$sample" && "$driftlog" --chart > "$work/sample.html")
  run_browser --window-size=1000,1400 --screenshot="$work/sample.png" "file://$work/sample.html" > /dev/null
  check "chromium draws the sample's chart" [ "$(wc -c < "$work/sample.png" 2> /dev/null || echo 0)" -gt 20000 ]
  [ -n "${KEEP_SHOT:-}" ] && cp "$work/sample.png" "$KEEP_SHOT"
  sets=$(grep -c ',time-set,' "$work/sample.csv")
  # The sample with one record dated 1980 among its 1993 ones.
  mkdir -p "$work/far"
  { cat "$sample/DRIFTFIX.txt"; echo "1980-01-01 00:00:00.00 killed"; } > "$work/far.txt"
  "$build/logwrite" "$work/far.txt" "$work/far/DRIFTFIX.LOG"
  (cd "$work/far" && "$driftlog" --chart > "$work/far.xhtml")
  check "--chart, a 1980 record: named under the chart" \
    grep -qF "Not on the time axis, far from the rest: record 45 (1980-01-01 00:00)" "$work/far.xhtml"
  check "--chart, a 1980 record: the axis still in 1993" \
    [ "$(grep -oE '>[0-9]{4}-[0-9]{2}-[0-9]{2}</text>' "$work/far.xhtml" | grep -vc '>1993-')" = 0 ]
  for log in "$sample" "$work/random" "$work/big" "$work/far"; do
    (cd "$log" && "$driftlog" --chart > "$work/chart.xhtml")
    python3 "$helpers/harness.py" "$work/chart.xhtml" "$work/harness.xhtml"
    for width in 1100 400; do
      title=$(run_browser --window-size=$width,1400 --dump-dom "file://$work/harness.xhtml" |
        grep -o '<title>checked[^<]*' | head -1)
      echo "chromium at $width px, $(basename "$log"): ${title#<title>}"
      check "chromium at $width px, $(basename "$log"): every mark inside, no overlap, no sideways scroll ($title)" \
        grep -qE 'sets?, 0 untitled, 0 outside, 0 overlaps, 0 wide, [1-9][0-9]* dated' <<< "$title"
      if [ "$log" = "$sample" ]; then
        check "chromium at $width px, sample: the $sets time sets plotted ($title)" grep -qF " $sets sets," <<< "$title"
      fi
    done
  done
else
  echo "chromium is missing: the chart is not drawn (bash scripts/deps --test installs it)"
fi

finish drift
