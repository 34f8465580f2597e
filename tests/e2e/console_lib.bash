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
