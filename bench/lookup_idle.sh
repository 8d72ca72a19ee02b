#!/usr/bin/env bash
# CPU use and file opens of lookup waiting on its lookup screen, in its window under Xvfb:
# a demo station is written, the program opened and brought to the lookup screen with
# xdotool, then its CPU time and the files it opens are measured over SECONDS.
# Goal: below 1 % of one core, and no file opened while it waits.
#   bench/lookup_idle.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
build=${1:-build}
seconds=${2:-10}
for tool in Xvfb xdotool strace; do
  command -v "$tool" >/dev/null || { echo "lookup_idle: $tool is not installed" >&2; exit 1; }
done
[ -x "$build/bin/lookup" ] && [ -x "$build/bin/make_demo" ] || { echo "lookup_idle: build first" >&2; exit 1; }

station=$(mktemp -d)
"$build/bin/make_demo" lookup "$station" >/dev/null
cp "$build/bin/lookup" "$station/"
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 4 -screen 0 800x600x24 -nolisten tcp 4>"$fifo" 2>/dev/null &
xvfb=$!
read -r display <"$fifo"
rm -f "$fifo"
export DISPLAY=":$display"
CONSOLE= ALSOFT_DRIVERS=${ALSOFT_DRIVERS-null} "$station/lookup" >/dev/null 2>&1 &
prog=$!
cleanup() { kill "$prog" "$xvfb" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$station"; }
trap cleanup EXIT

for _ in $(seq 50); do
  window=$(xdotool search --name '^lookup$' 2>/dev/null | head -1) && [ -n "$window" ] && break
  sleep 0.2
done
[ -n "${window:-}" ] || { echo "lookup_idle: the window did not appear" >&2; exit 1; }
xdotool windowfocus --sync "$window" key --delay 300 Return Return 1 Return
sleep 2  # the lookup screen reads its files, then waits for a stock number

log=$(mktemp)
strace -f -qq -e trace=open,openat,creat -o "$log" -p "$prog" &
tracer=$!
ticks() { awk '{print $14 + $15}' "/proc/$prog/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks)
sleep "$seconds"
after=$(ticks)
kill "$tracer" 2>/dev/null || true
wait "$tracer" 2>/dev/null || true
opens=$(grep -c 'open' "$log" || true)
rm -f "$log"
awk -v d=$((after - before)) -v hz="$hz" -v s="$seconds" -v o="$opens" \
    'BEGIN { printf "lookup on its lookup screen: %.2f s CPU in %d s = %.2f %% of one core, %d files opened\n", d / hz, s, 100 * d / hz / s, o }'
