#!/usr/bin/env bash
# CPU use and transfer-file opens of kitchen waiting on its order screen, in its window under
# Xvfb: the demo station is written, the program brought to the order screen with xdotool,
# then its CPU time and wake-ups are measured untraced over SECONDS, and its opens of the
# transfer file over SECONDS more under strace (every open and the call summary).
# Goal: below 1 % of one core, at most 5 opens of the transfer file a second.
#   bench/kitchen_idle.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
. "$(dirname "$0")/window_support.sh"
build=${1:-build}
seconds=${2:-10}
for tool in Xvfb xdotool strace; do
  command -v "$tool" >/dev/null || { echo "kitchen_idle: $tool is not installed" >&2; exit 1; }
done
[ -x "$build/bin/kitchen" ] && [ -x "$build/bin/make_demo" ] || { echo "kitchen_idle: build first" >&2; exit 1; }

station=$(mktemp -d)
"$build/bin/make_demo" kitchen "$station" >/dev/null
cp "$build/bin/kitchen" "$station/"
start_xvfb
(cd "$station" && CONSOLE= ALSOFT_DRIVERS=${ALSOFT_DRIVERS-null} exec ./kitchen >/dev/null 2>&1) &
prog=$!
cleanup() { kill "$prog" "$xvfb" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$station"; }
trap cleanup EXIT

find_window kitchen
xdotool windowfocus --sync "$window" key --delay 300 Return Return
sleep 2  # the waiting orders are filed; the screen then waits for a key

# CPU time and wake-ups (voluntary context switches of all threads) untraced, then the opens
# over as long again under strace, whose stop at every system call would cost the program
# CPU and wake-ups of its own.
hz=$(getconf CLK_TCK)
before=$(cpu_ticks "$prog")
woken=$(wakeup_counts "$prog")
sleep "$seconds"
after=$(cpu_ticks "$prog")
woken=$(wakeups_since "$woken" "$(wakeup_counts "$prog")")

log=$(mktemp)
strace -f -qq -C -e trace=openat -o "$log" -p "$prog" &
tracer=$!
sleep "$seconds"
kill -INT "$tracer" 2>/dev/null || true
wait "$tracer" 2>/dev/null || true
opens=$(grep -ci 'HILLSIDE.KIT' "$log" || true)
sed -n '/% time/,$p' "$log"
rm -f "$log"
awk -v d=$((after - before)) -v hz="$hz" -v s="$seconds" -v o="$opens" -v w="$woken" \
    'BEGIN { printf "kitchen on its order screen: %.2f s CPU in %d s = %.2f %% of one core, %.1f wake-ups a second; %d opens of the transfer file in %d s more under strace = %.1f a second\n", d / hz, s, 100 * d / hz / s, w / s, o, s, o / s }'
