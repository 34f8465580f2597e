#!/usr/bin/env bash
# Ramscope's figures: live passes per second and cells changed per pass (in-process, simulated
# at128+mca chip, headless console). Its idle figures in a real terminal are hosted.sh's.
# shellcheck source=bench/lib.bash
source "$(dirname "$0")/lib.bash"
json=$work/passes.json
google_bench ramscope_passes "$json" 1
python3 - "$json" << 'PY'
import json, sys
runs = {b["name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"]}
host = runs["BM_LivePassHostClock/1"]
unblocked = runs["BM_LivePassHostClock/0"]
still = runs["BM_LivePassStillClock/1"]
print(f"ramscope_live_passes: {host['passes_per_s']:.0f} passes/s")
print(f"ramscope_pass_time: {host['real_time'] / 1000:.1f} us")
print(f"ramscope_pass_time_without_signal_blocking: {unblocked['real_time'] / 1000:.1f} us")
print(f"ramscope_chars_printed_per_pass_host_clock: {host['chars_per_pass']:.4f} chars")
print(f"ramscope_cells_changed_per_pass_host_clock: {host['cells_per_pass']:.4f} cells")
print(f"ramscope_chars_printed_per_pass_unchanged: {still['chars_per_pass']:.4f} chars")
print(f"ramscope_cells_changed_per_pass_unchanged: {still['cells_per_pass']:.4f} cells")
PY

