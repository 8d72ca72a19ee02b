#!/usr/bin/env bash
# CPU use, file opens and reads of brimlet following an idle register in a display mode, in
# its window under Xvfb: a demo folder is written, the program opened and brought into MODE
# (3, the scrolling list, or 5, the forty-character list on the 800 x 600 surface in a
# TrueType face) with xdotool, then its CPU time over SECONDS, and its opens and preads over
# another SECONDS under strace.
# Goal: below 1 % of one core, no file opened (POLE.DAT stays open), at most 2 reads a pass
# of 20 ms.
#   bench/brimlet_idle.sh [BUILD_DIR] [SECONDS] [MODE]
set -euo pipefail
. "$(dirname "$0")/window_support.sh"
build=${1:-build}
seconds=${2:-10}
mode=${3:-3}
case $mode in 3 | 5) ;; *) echo "brimlet_idle: mode 3 or 5" >&2; exit 1 ;; esac
for tool in Xvfb xdotool strace; do
  command -v "$tool" >/dev/null || { echo "brimlet_idle: $tool is not installed" >&2; exit 1; }
done
[ -x "$build/bin/brimlet" ] && [ -x "$build/bin/make_demo" ] || { echo "brimlet_idle: build first" >&2; exit 1; }

folder=$(mktemp -d)
"$build/bin/make_demo" brimlet "$folder" >/dev/null
cp "$build/bin/brimlet" "$folder/"
start_xvfb
start_in_window "$folder/brimlet"
cleanup() { kill "$prog" "$xvfb" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$folder"; }
trap cleanup EXIT

find_window brimlet
xdotool windowfocus --sync "$window" key --delay 300 x Return "$mode" Return
sleep 2  # the mode opens POLE.DAT (and loads its face) and draws

# CPU first, untraced; then the opens and reads under strace.
hz=$(getconf CLK_TCK)
before=$(cpu_ticks "$prog")
sleep "$seconds"
after=$(cpu_ticks "$prog")
log=$(mktemp)
strace -f -qq -e trace=open,openat,creat,pread64 -o "$log" -p "$prog" &
tracer=$!
sleep "$seconds"
kill "$tracer" 2>/dev/null || true
wait "$tracer" 2>/dev/null || true
opens=$(grep -cE 'open(at)?\(|creat\(' "$log" || true)
reads=$(grep -c 'pread64(' "$log" || true)
rm -f "$log"
awk -v m="$mode" -v d=$((after - before)) -v hz="$hz" -v s="$seconds" -v o="$opens" -v r="$reads" \
    'BEGIN { printf "brimlet in mode %d, idle register: %.2f s CPU in %d s = %.2f %% of one core, %d files opened, %.2f reads a 20 ms pass\n", m, d / hz, s, 100 * d / hz / s, o, r / (s / 0.020) }'
