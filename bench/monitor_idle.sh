#!/usr/bin/env bash
# The monitor on its monitor screen in its window under Xvfb, watching six demo registers of
# which five ring up sales (tools/polesim) and one is dead (its POLE.DAT a FIFO, whose open
# never returns): the files it opens a second (strace, goal: at most 60), its CPU use without
# strace while five registers ring up sales and once they have stopped (goal: below 1 % of
# one core), and how long a register's write takes to the screen,
# measured headless (goal: under 0.25 s).
#   bench/monitor_idle.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
build=${1:-build}
seconds=${2:-10}
for tool in Xvfb xdotool strace; do
  command -v "$tool" >/dev/null || { echo "monitor_idle: $tool is not installed" >&2; exit 1; }
done
for prog in monitor make_demo polesim; do
  [ -x "$build/bin/$prog" ] || { echo "monitor_idle: build first ($prog)" >&2; exit 1; }
done

office=$(mktemp -d)
"$build/bin/make_demo" monitor "$office" >/dev/null
cp "$build/bin/monitor" "$office/"
rm "$office/REG6/POLE.DAT"
mkfifo "$office/REG6/POLE.DAT"
"$build/bin/polesim" --every 300-1500 "$office"/REG[1-5] >/dev/null &
sim=$!
. "$(dirname "$0")/window_support.sh"
start_xvfb
(cd "$office" && CONSOLE= ALSOFT_DRIVERS=${ALSOFT_DRIVERS-null} exec ./monitor >/dev/null 2>&1) &
prog=$!
cleanup() {
  kill "$prog" "$sim" "$xvfb" 2>/dev/null || true
  exec 5<>"$office/REG6/POLE.DAT" 2>/dev/null || true  # lets the dead register's open return
  wait 2>/dev/null || true
  rm -rf "$office"
}
trap cleanup EXIT

find_window monitor
xdotool windowfocus --sync "$window" key --delay 300 Return Return Escape Escape x
sleep 2  # the monitor screen polls the registers

opens=$(traced_opens "$prog" "$seconds")

hz=$(getconf CLK_TCK)
# cpu_share LABEL: the monitor's CPU over the next $seconds, as a line.
cpu_share() {
  local before after
  before=$(cpu_ticks "$prog")
  sleep "$seconds"
  after=$(cpu_ticks "$prog")
  awk -v d=$((after - before)) -v hz="$hz" -v s="$seconds" -v what="$1" \
      'BEGIN { printf "monitor on its monitor screen, six registers (one dead), %s: %.2f %% of one core\n", what, 100 * d / hz / s }'
}
awk -v o="$opens" -v s="$seconds" \
    'BEGIN { printf "monitor on its monitor screen, six registers (one dead): %.1f opens a second\n", o / s }'
cpu_share "five ringing up an item every 0.3-1.5 s"
kill "$sim" 2>/dev/null || true
wait "$sim" 2>/dev/null || true
cpu_share "no sales"

# Write to screen, headless: one item rung into REG1 once the monitor screen is up.
printf 'x{ENTER}{ESC}{ESC}x{UNTIL "ACTIVE" 10}{SNAP}{UNTIL "LATENCY" 10}{SNAP}{ESC}{ESC}x' >"$office/keys"
(cd "$office" && CONSOLE_KEYS=keys CONSOLE_SCREEN=screen exec ./monitor >/dev/null 2>&1) &
headless=$!
for _ in $(seq 1000); do grep -q 'snap 1' "$office/screen" 2>/dev/null && break; sleep 0.01; done
# Records 1-3 in one write: the marked lines under a counter no demo item has (32639).
item="LATENCY MARK        $(printf '%20s' '')"
start=$(date +%s.%N)
{ printf '%s' "$item"; printf '\0%.0s' $(seq 18); printf '\177\177'; } |
  dd of="$office/REG1/POLE.DAT" bs=60 count=1 iflag=fullblock conv=notrunc status=none
for _ in $(seq 1000); do grep -q 'snap 2' "$office/screen" 2>/dev/null && break; sleep 0.005; done
end=$(date +%s.%N)
wait "$headless" 2>/dev/null || true
awk -v a="$start" -v b="$end" 'BEGIN { printf "a register write to the screen: %.3f s\n", b - a }'
