# Sourced by the bench scripts: a figure as a ratio against its anchor, measured in the same run
# as interleaved pairs (the figure's command, then the anchor's), the median of the pairs'
# ratios, so that a machine that is busier for a while weighs on both sides of a pair alike.

# pair_ratio PAIRS 'COMMAND' 'ANCHOR': the median over PAIRS (11 at least) of the time of
# COMMAND over the time of ANCHOR, both run by sh -c with their output to /dev/null; prints
# it with three decimals. Also sets pair_command_ns and pair_anchor_ns, the median times.
pair_ratio() {
  local pairs=$1 command=$2 anchor=$3 i start middle end
  [ "$pairs" -ge 11 ] || pairs=11
  local ratios=() commands=() anchors=()
  # One pair first to warm the caches; not counted.
  sh -c "$command" > /dev/null 2>&1 || true
  sh -c "$anchor" > /dev/null 2>&1 || true
  for ((i = 0; i < pairs; ++i)); do
    start=$(date +%s%N)
    sh -c "$command" > /dev/null 2>&1 || true
    middle=$(date +%s%N)
    sh -c "$anchor" > /dev/null 2>&1 || true
    end=$(date +%s%N)
    commands+=($((middle - start)))
    anchors+=($((end - middle)))
    ratios+=("$(awk -v a=$((middle - start)) -v b=$((end - middle)) 'BEGIN {printf "%.6f", a / b}')")
  done
  pair_command_ns=$(printf '%s\n' "${commands[@]}" | sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}')
  pair_anchor_ns=$(printf '%s\n' "${anchors[@]}" | sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}')
  printf '%s\n' "${ratios[@]}" | sort -g | awk '{a[NR] = $1} END {printf "%.3f\n", a[int((NR + 1) / 2)]}'
}
