#!/usr/bin/env bash
# The bash completions, as bash runs them: installed by cmake --install under
# share/bash-completion/completions/, loaded into a plain bash, and called through the function
# that `complete -p` names for each program, with the words of a command line.
. "$(dirname "$0")/e2e_lib.bash"
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" > /dev/null
completions=$prefix/share/bash-completion/completions
for program in driftlog ramscope logwrite; do
  check "installed: $completions/$program" [ -f "$completions/$program" ]
done
mkdir -p "$work/logs/sub"
touch "$work/logs/DRIFTFIX.LOG" "$work/logs/drift.csv" "$work/logs/-dash.log"

# complete PROGRAM WORDS...: the completions bash offers for the last word, sorted, one a line.
complete_words() {
  (cd "$work/logs" && PATH=$prefix/bin:$PATH bash --norc --noprofile -c '
    . "$1/$2"
    rule=$(complete -p "$2")
    function=${rule#*-F }
    function=${function%% *}
    shift 1
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    "$function" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "${COMPREPLY[@]}" | sort' bash "$completions" "$@")
}
while IFS='|' read -r words want; do
  eval "set -- $words"
  same "complete: $words" "$(printf '%b' "$want")" "$(complete_words "$@")"
done << 'TABLE'
driftlog --|--chart\n--csv\n--follow\n--help\n--intervals\n--json\n--since\n--summary\n--text\n--until\n--version
driftlog --s|--since\n--summary
driftlog --fo|--follow
driftlog --text ''|-dash.log\nDRIFTFIX.LOG\ndrift.csv\nsub
driftlog D|DRIFTFIX.LOG
driftlog --csv s|sub
driftlog -- -|-dash.log
ramscope --|--dump\n--fields\n--help\n--layout\n--save\n--version
ramscope ''|
logwrite --|--help\n--repeat\n--version
logwrite --repeat ''|
logwrite d|drift.csv
TABLE

finish completion
