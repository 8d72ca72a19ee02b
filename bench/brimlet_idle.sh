#!/usr/bin/env bash
# CPU use, wake-ups, file opens and reads of brimlet following an idle register in a display
# mode, in its window under Xvfb: a demo folder is written, the program opened and brought
# into MODE (3, the scrolling list, or 5, the forty-character list on the 800 x 600 surface in
# a TrueType face) with xdotool, then its CPU time and wake-ups (voluntary context switches of
# every thread) over SECONDS untraced, and its opens and preads over another SECONDS under
# strace. WHERE is "local" (the register's folder on the local disk, where the display hears
# of each write by a change notice) or "share" (the folder through the tests' FUSE folder,
# which gives no notice of a change: the display looks at the file at its pace).
# Goal: below 1 % of one core, no file opened (POLE.DAT stays open); close to no wake-ups a
# second on the local disk, at most 30 on a share.
#   bench/brimlet_idle.sh [BUILD_DIR] [SECONDS] [MODE] [WHERE]
set -euo pipefail
. "$(dirname "$0")/window_support.sh"
. "$(dirname "$0")/share_support.sh"
build=${1:-build}
seconds=${2:-10}
mode=${3:-3}
where=${4:-local}
case $mode in 3 | 5) ;; *) echo "brimlet_idle: mode 3 or 5" >&2; exit 1 ;; esac
case $where in local | share) ;; *) echo "brimlet_idle: local or share" >&2; exit 1 ;; esac
for tool in Xvfb xdotool strace; do
  command -v "$tool" >/dev/null || { echo "brimlet_idle: $tool is not installed" >&2; exit 1; }
done
[ -x "$build/bin/brimlet" ] && [ -x "$build/bin/make_demo" ] || { echo "brimlet_idle: build first" >&2; exit 1; }

cleanup() {
  kill "${prog-}" "${xvfb-}" 2>/dev/null || true
  wait "${prog-}" "${xvfb-}" 2>/dev/null || true
  end_demo
}
trap cleanup EXIT
demo_register "$build" "$where"
start_xvfb
start_in_window "$folder/brimlet"

find_window brimlet
xdotool windowfocus --sync "$window" key --delay 300 x Return "$mode" Return
sleep 2  # the mode opens POLE.DAT (and loads its face) and draws

# CPU first, untraced; then the opens and reads under strace.
hz=$(getconf CLK_TCK)
before=$(cpu_ticks "$prog")
woken=$(wakeup_counts "$prog")
sleep "$seconds"
after=$(cpu_ticks "$prog")
woken=$(wakeups_since "$woken" "$(wakeup_counts "$prog")")
log=$(mktemp)
strace -f -qq -e trace=open,openat,creat,pread64 -o "$log" -p "$prog" &
tracer=$!
sleep "$seconds"
kill "$tracer" 2>/dev/null || true
wait "$tracer" 2>/dev/null || true
opens=$(grep -cE 'open(at)?\(|creat\(' "$log" || true)
reads=$(grep -c 'pread64(' "$log" || true)
rm -f "$log"
awk -v m="$mode" -v where="$where" -v d=$((after - before)) -v hz="$hz" -v s="$seconds" -v o="$opens" \
    -v r="$reads" -v w="$woken" \
    'BEGIN { printf "brimlet in mode %d, idle register, %s folder: %.2f s CPU in %d s = %.2f %% of one core, %.1f wake-ups a second; under strace: %d files opened, %.1f reads a second\n", m, where, d / hz, s, 100 * d / hz / s, w / s, o, r / s }'
