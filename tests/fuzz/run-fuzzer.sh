#!/usr/bin/env bash
# Builds the template fuzzer with clang and libFuzzer (plus AddressSanitizer and
# UndefinedBehaviorSanitizer) and fuzzes for N seconds (default 60), growing the corpus.
# Usage: tests/fuzz/run-fuzzer.sh [seconds] [extra libFuzzer options...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
seconds=${1:-60}
shift || true
out=${FUZZ_BUILD:-$top/build-fuzz}
mkdir -p "$out"
cxx=${CLANGXX:-clang++}
sources=("$top"/console/*.cpp "$top/tests/support/test_platform.cpp"
  "$top/platform/hosted/process/posix_files.cpp" "$top/platform/hosted/text/cp437.cpp"
  "$here/format_fuzz.cpp")
"$cxx" -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$top" "${sources[@]}" -o "$out/format_fuzzer"
# New inputs go to a scratch folder; the kept corpus is only read. To refresh the kept corpus with
# a small set that still covers every edge:
#   build-fuzz/format_fuzzer -merge=1 -use_counters=0 NEW_DIR tests/fuzz/corpus build-fuzz/corpus
scratch="$out/corpus"
mkdir -p "$scratch"
cd "$out"
./format_fuzzer -max_total_time="$seconds" -max_len=256 -timeout=10 "$@" "$scratch" "$here/corpus"
