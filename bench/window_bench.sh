# Sourced by the idle benchmarks: a display under Xvfb, a program's window, its CPU time.

# Starts Xvfb on a free display, exports DISPLAY and sets xvfb to its process id.
start_xvfb() {
  local fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 4 -screen 0 800x600x24 -nolisten tcp 4>"$fifo" 2>/dev/null &
  xvfb=$!
  local display
  read -r display <"$fifo"
  rm -f "$fifo"
  export DISPLAY=":$display"
}

# Sets window to the id of the window titled NAME, waiting up to 10 s; fails when none came.
find_window() {
  window=
  for _ in $(seq 50); do
    window=$(xdotool search --name "^$1\$" 2>/dev/null | head -1) && [ -n "$window" ] && return 0
    sleep 0.2
  done
  echo "$1: the window did not appear" >&2
  return 1
}

# User and system clock ticks the process PID has used.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
