#!/usr/bin/env bash
# CPU use and file opens of lookup waiting on its lookup screen, in its window under Xvfb:
# a demo station is written, the program opened and brought to the lookup screen with
# xdotool, then its CPU time and wake-ups are measured over SECONDS, and the files it opens
# over SECONDS more.
# Goal: below 1 % of one core, and no file opened while it waits.
#   bench/lookup_idle.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
. "$(dirname "$0")/window_support.sh"
build=${1:-build}
seconds=${2:-10}
for tool in Xvfb xdotool strace; do
  command -v "$tool" >/dev/null || { echo "lookup_idle: $tool is not installed" >&2; exit 1; }
done
[ -x "$build/bin/lookup" ] && [ -x "$build/bin/make_demo" ] || { echo "lookup_idle: build first" >&2; exit 1; }

station=$(mktemp -d)
"$build/bin/make_demo" lookup "$station" >/dev/null
cp "$build/bin/lookup" "$station/"
start_xvfb
window_stats_file="$station/window-stats.txt"
start_in_window "$station/lookup"
cleanup() { kill "$prog" "$xvfb" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$station"; }
trap cleanup EXIT

find_window lookup
xdotool windowfocus --sync "$window" key --delay 300 Return Return 1 Return
sleep 2  # the lookup screen reads its files, then waits for a stock number

# CPU time and wake-ups (voluntary context switches of all threads) untraced, then the
# opens over as long again under strace, whose stop at every system call would cost the
# program CPU of its own.
hz=$(getconf CLK_TCK)
before=$(cpu_ticks "$prog")
woken=$(wakeup_counts "$prog")
stats_before=$(window_stats)
sleep "$seconds"
after=$(cpu_ticks "$prog")
woken=$(wakeups_since "$woken" "$(wakeup_counts "$prog")")
stats_after=$(window_stats)

log=$(mktemp)
strace -f -qq -e trace=open,openat,creat -o "$log" -p "$prog" &
tracer=$!
sleep "$seconds"
kill "$tracer" 2>/dev/null || true
wait "$tracer" 2>/dev/null || true
opens=$(grep -c 'open' "$log" || true)
rm -f "$log"
awk -v d=$((after - before)) -v hz="$hz" -v s="$seconds" -v o="$opens" -v w="$woken" \
    'BEGIN { printf "lookup on its lookup screen: %.2f s CPU in %d s = %.2f %% of one core, %.1f wake-ups a second, %d files opened in %d s more\n", d / hz, s, 100 * d / hz / s, w / s, o, s }'
echo "  the window: $(window_rates "$stats_before" "$stats_after" "$seconds")"
