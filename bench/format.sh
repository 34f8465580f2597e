#!/usr/bin/env bash
# Templates and number text against snprintf, measured side by side in one run:
# printTemplate("+#####.##") vs snprintf("%+9.2f") and decimalText vs snprintf("%.16g"),
# each on the same 1024 doubles, and decimalText vs snprintf over the whole exponent range.
# Prints the times (ns per call) and the ratios.
# shellcheck source=bench/lib.bash
source "$(dirname "$0")/lib.bash"
json=$work/format.json
google_bench format_bench "$json" 0.5 --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true
python3 - "$json" << 'PY'
import json, sys
runs = {b["run_name"]: b["real_time"] for b in json.load(open(sys.argv[1]))["benchmarks"]
        if b.get("aggregate_name") == "median"}
pt, sf = runs["BM_PrintTemplate"], runs["BM_SnprintfSigned"]
dt, sg = runs["BM_DecimalText"], runs["BM_SnprintfG"]
print(f"format_printTemplate: {pt:.1f} ns")
print(f"format_snprintf_signed_9_2f: {sf:.1f} ns")
print(f"printTemplate/snprintf ratio: {pt / sf:.2f} x")
print(f"format_decimalText: {dt:.1f} ns")
print(f"format_snprintf_16g: {sg:.1f} ns")
print(f"decimalText/snprintf ratio: {dt / sg:.2f} x")
# Exponents over the whole double range (the big-number paths), for reference.
wd, wg = runs["BM_DecimalTextWholeRange"], runs["BM_SnprintfGWholeRange"]
print(f"format_decimalText_whole_range: {wd:.1f} ns")
print(f"format_snprintf_16g_whole_range: {wg:.1f} ns")
print(f"decimalText_whole_range/snprintf_whole_range ratio: {wd / wg:.2f} x")
PY
