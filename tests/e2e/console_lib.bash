# Shared by the console_*.sh end-to-end scripts: console_demo in a private tmux server's pane
# (see e2e_lib.bash), and a pane with an interactive shell.
# Sourced with the build folder and the source folder as $1 and $2.
. "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.bash" "$@"
demo=$build/tests/console_demo
need_tmux
[ -x "$demo" ] || {
  echo "no $demo"
  exit 1
}

# start_shell WIDTH HEIGHT TERM: a fresh server whose pane runs an interactive shell.
start_shell() {
  tmux_conf "$3"
  new_server -x "$1" -y "$2" -e LANG=C.UTF-8 -e LC_ALL= -e PS1='$ ' "bash --norc --noprofile -i"
  wait_for '$' > /dev/null
}
