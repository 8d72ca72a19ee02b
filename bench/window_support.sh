# Sourced by the window benchmarks: an Xvfb display of 800 x 600, a program's window, its
# CPU time, the files it opens.

# start_xvfb: starts Xvfb on a free display, sets xvfb (its process) and exports DISPLAY.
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

# start_in_window PROGRAM [ARG...]: starts a console program in its window, sets prog. With
# window_stats_file set, the window keeps its figures there (CONSOLE_WINDOW_STATS).
start_in_window() {
  CONSOLE= ALSOFT_DRIVERS=${ALSOFT_DRIVERS-null} CONSOLE_WINDOW_STATS=${window_stats_file-} \
    "$@" >/dev/null 2>&1 &
  prog=$!
}

# window_stats: the line of the window's figures in window_stats_file ("" when none).
window_stats() { cat "${window_stats_file:-/dev/null}" 2>/dev/null || true; }

# window_rates BEFORE AFTER SECONDS: the window's figures a second between two lines of
# window_stats ("frames 4.4/s cells 4.4/s ...").
window_rates() {
  printf '%s\n%s\n' "$1" "$2" | awk -v s="$3" '
    NR == 1 { for (i = 1; i < NF; i += 2) was[$i] = $(i + 1) }
    NR == 2 { for (i = 1; i < NF; i += 2) printf "%s%s %.1f/s", (i > 1 ? " " : ""), $i, ($(i + 1) - was[$i]) / s }'
}

# find_window NAME: sets window to the id of the window titled NAME, waiting up to 10 s;
# fails when none came.
find_window() {
  window=
  for _ in $(seq 50); do
    window=$(xdotool search --name "^$1\$" 2>/dev/null | head -1) && [ -n "$window" ] && return 0
    sleep 0.2
  done
  echo "$1: the window did not appear" >&2
  return 1
}

# cpu_ticks PID: user and system clock ticks the process has used.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# wakeup_counts PID: one line "TID COUNT" a thread of the process: its voluntary context
# switches so far (each a sleep it woke from). Count them untraced: strace's stop at every
# system call adds its own.
wakeup_counts() {
  local t
  for t in /proc/"$1"/task/*; do
    echo "${t##*/} $(awk '/^voluntary_ctxt_switches/ { print $2 }' "$t/status" 2>/dev/null)"
  done
}

# wakeups_since BEFORE AFTER: the wake-ups between two lines of wakeup_counts, of the threads
# alive at AFTER (a thread that ended meanwhile took its count with it: not counted).
wakeups_since() {
  awk 'NR == FNR { was[$1] = $2; next } { n += $2 - ($1 in was ? was[$1] : 0) } END { print n + 0 }' \
    <(echo "$1") <(echo "$2")
}

# traced_opens PID SECONDS: the openat calls of the process and its threads over SECONDS,
# counted by strace's call summary (0 when it made none).
traced_opens() {
  local log tracer opens
  log=$(mktemp)
  strace -f -qq -c -e trace=openat -o "$log" -p "$1" &
  tracer=$!
  sleep "$2"
  kill -INT "$tracer" 2>/dev/null || true
  wait "$tracer" 2>/dev/null || true
  opens=$(awk '$NF == "openat" { print $4 }' "$log")
  rm -f "$log"
  echo "${opens:-0}"
}
