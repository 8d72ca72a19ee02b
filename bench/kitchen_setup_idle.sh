#!/usr/bin/env bash
# The kitchen in its window under Xvfb, waiting on its setup screen and waiting in the
# PRINTER ERROR dialog of a stalled printer: its CPU use over SECONDS (goal: below 1 % of one
# core) and the files it opens a second, traced over SECONDS more (goal: none); then, headless,
# the time from [TAB] on an order to the dialog with the printer's time-out at TIMEOUT seconds
# (goal: under the time-out plus 1 s). The stalled printer is a FIFO named COM1 whose pipe is
# kept full by a reader that never reads.
#   bench/kitchen_setup_idle.sh [BUILD_DIR] [SECONDS] [TIMEOUT]
set -euo pipefail
. "$(dirname "$0")/window_support.sh"
build=${1:-build}
seconds=${2:-10}
timeout=${3:-2}
for tool in Xvfb xdotool strace; do
  command -v "$tool" >/dev/null || { echo "kitchen_setup_idle: $tool is not installed" >&2; exit 1; }
done
[ -x "$build/bin/kitchen" ] && [ -x "$build/bin/make_demo" ] || { echo "kitchen_setup_idle: build first" >&2; exit 1; }

station=$(mktemp -d)
prog=
xvfb=
headless=
cleanup() {
  kill $prog $headless $xvfb 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$station"
}
trap cleanup EXIT

# A fresh demo station printing on COM1, a FIFO filled up to its pipe's size.
new_station() {
  rm -rf "${station:?}"/*
  "$build/bin/make_demo" kitchen "$station" >/dev/null
  cp "$build/bin/kitchen" "$station/"
  printf '%-25s' 'COM1:' | dd of="$station/KITCHEN.DAT" bs=1 seek=113 conv=notrunc status=none
  mkfifo "$station/printer"
  exec 5<>"$station/printer"
  dd if=/dev/zero of="$station/printer" bs=4096 count=1024 oflag=nonblock status=none 2>/dev/null || true
}

start_kitchen() {
  (cd "$station" && CONSOLE= ALSOFT_DRIVERS=${ALSOFT_DRIVERS-null} \
    CONSOLE_PRINTERS="COM1=$station/printer" CONSOLE_PRINTER_TIMEOUT=$timeout \
    exec ./kitchen >/dev/null 2>&1) &
  prog=$!
  find_window kitchen
}

stop_kitchen() {
  kill "$prog" 2>/dev/null || true
  wait "$prog" 2>/dev/null || true
  prog=
  exec 5<&-
}

# measure LABEL: CPU over SECONDS, then the opens traced over SECONDS more.
measure() {
  local hz before after opens
  hz=$(getconf CLK_TCK)
  before=$(cpu_ticks "$prog")
  sleep "$seconds"
  after=$(cpu_ticks "$prog")
  opens=$(traced_opens "$prog" "$seconds")
  awk -v d=$((after - before)) -v hz="$hz" -v s="$seconds" -v o="$opens" -v what="$1" \
      'BEGIN { printf "kitchen %s: %.2f s CPU in %d s = %.2f %% of one core, %d files opened in %d s = %.1f a second\n", what, d / hz, s, 100 * d / hz / s, o, s, o / s }'
}

start_xvfb

# (a) The setup screen, from the title screen's [F1].
new_station
start_kitchen
xdotool windowfocus --sync "$window" key --delay 300 Return F1
sleep 2
measure "on its setup screen"
stop_kitchen

# (b) The PRINTER ERROR dialog: [TAB] prints the first order into the stalled printer.
new_station
start_kitchen
xdotool windowfocus --sync "$window" key --delay 300 Return Return
sleep 2  # the waiting orders are filed
xdotool key --window "$window" Tab
sleep "$((timeout + 2))"
measure "in the PRINTER ERROR dialog"
stop_kitchen

# (c) Headless: [TAB] to the dialog, timed by the screen snapshots before and after.
new_station
printf '%s' 'x{UNTIL "[ENTER] to start." 10}{ENTER}{UNTIL "TRANS" 10}{SNAP}{TAB}' \
  "{UNTIL \"PRINTER  ERROR!\" $((timeout + 10))}{SNAP}2{ENTER}{ESC}{UNTIL \"Restart program.\" 10}1x" \
  >"$station/keys"
(cd "$station" && CONSOLE_KEYS=keys CONSOLE_SCREEN=screen \
  CONSOLE_PRINTERS="COM1=$station/printer" CONSOLE_PRINTER_TIMEOUT=$timeout \
  exec ./kitchen >/dev/null 2>&1) &
headless=$!
for _ in $(seq 2000); do grep -q 'snap 1' "$station/screen" 2>/dev/null && break; sleep 0.005; done
start=$(date +%s.%N)
for _ in $(seq 4000); do grep -q 'snap 2' "$station/screen" 2>/dev/null && break; sleep 0.005; done
end=$(date +%s.%N)
wait "$headless" 2>/dev/null || true
headless=
grep -q 'PRINTER  ERROR!' "$station/screen" || { echo "kitchen_setup_idle: no dialog came" >&2; exit 1; }
awk -v a="$start" -v b="$end" -v t="$timeout" \
    'BEGIN { printf "a stalled printer to the PRINTER ERROR dialog: %.2f s (time-out %s s)\n", b - a, t }'
