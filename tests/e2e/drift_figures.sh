#!/usr/bin/env bash
# The drift figures of the built driftlog: logs of a known warm and cool drift with noise and
# faults, whose --summary, --intervals and --json must hold the truth and agree with an
# independent fit; --intervals read back against --summary's table; --json against --summary;
# --since and --until against the CSV's time column; the memory of --summary on a log of 3
# million intervals; and the command line's refusals.
. "$(dirname "$0")/e2e_lib.bash"
driftlog=$build/driftlog
helpers=$source_dir/tests/e2e/drift
sample=$source_dir/examples

# Known drifts: warm 1.0 and cool 4.0 s/day, and a clock that loses warm and gains cool.
for known in "22 1.0 4.0" "7 -2.0 0.5"; do
  read -r seed warm cool <<< "$known"
  dir=$work/known$seed
  mkdir -p "$dir"
  python3 "$helpers/known_drift.py" make "$seed" "$warm" "$cool" "$work/known.txt" "$dir/truth.json"
  "$build/logwrite" "$work/known.txt" "$dir/DRIFTFIX.LOG"
  (cd "$dir" && "$driftlog" --summary > summary.txt && "$driftlog" --intervals > intervals.csv &&
    "$driftlog" --json > summary.json)
  check "known drift $warm/$cool: all three modes status 0" [ $? = 0 ]
  result=$(python3 "$helpers/known_drift.py" check "$dir/truth.json" "$dir/summary.txt" \
    "$dir/intervals.csv" "$dir/summary.json")
  check "known drift $warm/$cool: the figures hold the truth ($result)" [ $? = 0 ]
  echo "known drift $warm/$cool: $result"
done

# The sample's interval CSV and JSON against its summary.
(cd "$sample" && "$driftlog" --summary > "$work/summary.txt" && "$driftlog" --intervals > "$work/intervals.csv" &&
  "$driftlog" --json > "$work/summary.json")
check "sample: --json is JSON" python3 -m json.tool "$work/summary.json" /dev/null
check "sample: --intervals against the summary's table, --json against its lines" python3 - \
  "$work/summary.txt" "$work/intervals.csv" "$work/summary.json" << 'EOF'
import csv, json, re, sys
summary = open(sys.argv[1], encoding="utf-8").read().splitlines()
raw = open(sys.argv[2], "rb").read()
assert raw.endswith(b"\r\n") and b"\n" not in raw.replace(b"\r\n", b""), "CRLF line ends"
rows = list(csv.DictReader(open(sys.argv[2], encoding="utf-8", newline="")))
assert list(rows[0].keys()) == ("from_record,to_record,from,to,days,error_s,rate_s_per_day,"
                                "warm_percent,program,used,reason").split(",")
table = summary[summary.index("Intervals:") + 2:]
table = [line for line in table if re.match(r"^\d{4}-", line)]
assert len(table) == len(rows), (len(table), len(rows))
for line, row in zip(table, rows):
    f = line.split()
    assert f[0] + "T" + f[1] == row["from"][:16] and f[2] + "T" + f[3] == row["to"][:16], (line, row)
    assert f"{float(row['days']):.2f}" == f[4], (line, row)
    assert float(row["error_s"]) == float(f[5]), (line, row)
    assert (f[-1] == "yes") == (row["used"] == "yes") and (f[-1] == "yes" or f[-1] == row["reason"]), (line, row)
j = json.load(open(sys.argv[3], encoding="utf-8"))
head = next(l for l in summary if l.startswith("Residual drift:"))
m = re.match(r"Residual drift: ([-+][\d.]+) s/day over ([\d.]+) days \((\d+) of (\d+) intervals\)", head)
d = j["residual_drift"]
assert (float(m.group(1)), float(m.group(2)), int(m.group(3)), int(m.group(4))) == \
    (d["rate"], d["days"], d["used"], d["intervals"]), (head, d)
conf = next(l for l in summary if l.startswith("Confidence (95 %)"))
assert conf.endswith(f"{d['confidence_95']['low']:+.2f} to {d['confidence_95']['high']:+.2f} s/day"), conf
assert j["records"] == int(summary[0].split(":")[1]), summary[0]
assert len(j["latest_intervals"]) == len(rows)
assert all(re.match(r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d\d$", r["from"]) for r in j["latest_intervals"])
EOF

# --since and --until: only the records whose real time stamps lie in [since, until).
(cd "$sample" && "$driftlog" --csv > "$work/all.csv" &&
  "$driftlog" --csv --since 1993-05-01 --until 1993-05-10T12:00 > "$work/window.csv" &&
  "$driftlog" --summary --since=1993-05-01 --until=1993-05-10T12:00 > "$work/window.txt" &&
  "$driftlog" --text --since 1993-05-17 > "$work/since.txt")
check "--since/--until: status 0" [ $? = 0 ]
check "--since/--until: the CSV rows are those of the window" python3 - "$work/all.csv" "$work/window.csv" \
  "$work/window.txt" << 'EOF'
import csv, sys
rows = list(csv.DictReader(open(sys.argv[1], encoding="utf-8", newline="")))
window = list(csv.DictReader(open(sys.argv[2], encoding="utf-8", newline="")))
want = [r for r in rows if r["time"] and "1993-05-01" <= r["time"] < "1993-05-10T12:00"]
assert window == want, (len(window), len(want))
assert 0 < len(want) < len(rows)
summary = open(sys.argv[3], encoding="utf-8").read()
assert f"Records            : {len(want)}\n" in summary, summary[:200]
EOF
check "--since with --text: the last day's entries only" \
  [ "$(grep -c '^1993/05/17' "$work/since.txt")" -gt 0 ] && ! grep -q '^1993/05/1[0-6]' "$work/since.txt"
for bad in "--since 1993-02-30" "--until 17.05.1993" "--since 1993-05-17T25:00" "--since 1993-05-17T10"; do
  (cd "$sample" && $driftlog --summary $bad > "$work/out" 2> "$work/err")
  check "driftlog --summary $bad: status 2 ($?)" [ $? = 2 ]
  check "driftlog --summary $bad: says why" grep -q "invalid time" "$work/err"
done
(cd "$sample" && "$driftlog" --since 1993-05-01 < /dev/null > "$work/out" 2> "$work/err")
check "--since with the viewer: status 2 ($?)" [ $? = 2 ]

# A log of 3 million intervals (1000 daily sets again and again): --summary under 64 MB, its
# median from an evenly spread sample; and with too little memory a message and status 1.
python3 - > "$work/daily.txt" << 'EOF'
import datetime
at = datetime.datetime(1990, 1, 1, 12)
for i in range(1000):
    t = at + datetime.timedelta(days=i)
    print(t.strftime("%Y-%m-%d %H:%M:%S.00"), "timeset long=%d c=%d name=NET" % (4320150 + i % 7 * 10, 20 + i % 60))
EOF
mkdir -p "$work/many"
(ulimit -f 100000; "$build/logwrite" --repeat 3000000 "$work/daily.txt" "$work/many/DRIFTFIX.LOG")
if grep -q '^SANITIZE:BOOL=ON' "$build/CMakeCache.txt" 2> /dev/null; then
  echo "the sanitizer build reserves terabytes of address space: the memory cap is not checked"
else
  (cd "$work/many" && ulimit -v 65536 && "$driftlog" --summary > "$work/many.txt" 2> "$work/err")
  check "--summary of 3 million intervals under 64 MB: status 0 ($?, $(head -c 200 "$work/err"))" [ $? = 0 ]
  check "--summary of 3 million intervals: the drift" \
    grep -qF "Residual drift: +1.80 s/day over 2997000.00 days (2997000 of 2999999 intervals)" "$work/many.txt"
  check "--summary of 3 million intervals: says the median is sampled" \
    grep -qE "^  sampled +: median and MAD of [0-9]+ evenly spread intervals$" "$work/many.txt"
  (cd "$work/many" && ulimit -v 12000 && "$driftlog" --summary > "$work/out" 2> "$work/err")
  check "--summary with too little memory: status 1 ($?)" [ $? = 1 ]
  check "--summary with too little memory: says so" grep -qxF "driftlog: out of memory" "$work/err"
fi

finish drift_figures
