#!/usr/bin/env bash
# CPU use of an idle program with its window open: starts Xvfb and the window smoke program
# (which waits for a key with its cursor blinking, or hidden as on a menu), and measures the
# program's own CPU time over 10 seconds. Goal: below 1 % of one core.
#   tests/window/idle_cpu.sh [BUILD_DIR] [SECONDS] [cursor|hidden]
set -euo pipefail
build=${1:-build}
seconds=${2:-10}
cursor=${3:-cursor}
program="$build/bin/window_smoke_program"
[ -x "$program" ] || { echo "idle_cpu: $program not built" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "idle_cpu: Xvfb is not installed" >&2; exit 1; }

fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 4 -screen 0 800x600x24 -nolisten tcp 4>"$fifo" 2>/dev/null &
xvfb=$!
read -r display <"$fifo"
rm -f "$fifo"
DISPLAY=":$display" CONSOLE= ALSOFT_DRIVERS=${ALSOFT_DRIVERS-} "$program" "$cursor" >/dev/null 2>&1 &
prog=$!
cleanup() { kill "$prog" "$xvfb" 2>/dev/null || true; wait 2>/dev/null || true; }
trap cleanup EXIT

sleep 2  # let the window open and settle
ticks() { awk '{print $14 + $15}' "/proc/$prog/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks)
sleep "$seconds"
after=$(ticks)
awk -v d=$((after - before)) -v hz="$hz" -v s="$seconds" \
    -v c="$cursor" \
    'BEGIN { printf "idle window program (%s): %.2f s CPU in %d s = %.2f %% of one core\n", c, d / hz, s, 100 * d / hz / s }'
