# Shared by the driftlog_*.sh end-to-end scripts: the built viewer and logwrite, the fixtures,
# and the screen Esc leaves; the work folder, the tmux pane and the checks are e2e_lib.bash's.
# Sourced with the build folder and the source folder as $1 and $2.
. "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.bash" "$@"
bin=$build/driftlog
logwrite=$build/logwrite
fixtures=$source_dir/tests/fixtures/driftlog
for program in "$bin" "$logwrite"; do
  [ -x "$program" ] || {
    echo "no $program"
    exit 1
  }
done

# The screen after Esc: rows 4-23 of the page moved up to rows 3-22, rows 23-25 blank.
after_esc() {
  sed -n '1,2p' <<< "$1"
  sed -n '4,23p' <<< "$1"
  printf '\n\n\n'
}

cursor() { tmux -L "$sock" display -p '#{cursor_y} #{cursor_x}'; }
