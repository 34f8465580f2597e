# bash completion for driftlog, ramscope and logwrite (installed once under each name).
# Options come from the program's own --help, so they are always the ones it takes; after an
# option that takes a name, and for the operands, file names; after one that takes a number or
# a time, nothing.

_driftfix_utils() {
  local program=$1 current=${COMP_WORDS[COMP_CWORD]} previous=
  [ "$COMP_CWORD" -gt 0 ] && previous=${COMP_WORDS[COMP_CWORD - 1]}
  COMPREPLY=()
  local i
  for ((i = 1; i < COMP_CWORD; i++)); do
    if [ "${COMP_WORDS[i]}" = -- ]; then
      compopt -o filenames 2> /dev/null
      mapfile -t COMPREPLY < <(compgen -f -- "$current")
      return 0
    fi
  done
  case $previous in
    --repeat | --since | --until) return 0 ;;
    --save | --layout)
      compopt -o filenames 2> /dev/null
      mapfile -t COMPREPLY < <(compgen -f -- "$current")
      return 0
      ;;
  esac
  if [[ $current == -* ]]; then
    local options
    options=$("$program" --help 2> /dev/null | grep -oE -- '--[a-z][a-z-]*' | sort -u)
    mapfile -t COMPREPLY < <(compgen -W "$options" -- "$current")
    return 0
  fi
  [ "${program##*/}" = ramscope ] && return 0
  compopt -o filenames 2> /dev/null
  mapfile -t COMPREPLY < <(compgen -f -- "$current")
}
complete -F _driftfix_utils driftlog ramscope logwrite
