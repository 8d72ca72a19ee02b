# Sourced by the window benchmarks: an Xvfb display of 800 x 600 for them.
# start_xvfb: starts it, sets xvfb (its process) and exports DISPLAY.
start_xvfb() {
  local fifo display
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 4 -screen 0 800x600x24 -nolisten tcp 4>"$fifo" 2>/dev/null &
  xvfb=$!
  read -r display <"$fifo"
  rm -f "$fifo"
  export DISPLAY=":$display"
}
# start_in_window PROGRAM [ARG...]: starts a console program in its window, sets prog.
start_in_window() {
  CONSOLE= ALSOFT_DRIVERS=${ALSOFT_DRIVERS-null} "$@" >/dev/null 2>&1 &
  prog=$!
}
