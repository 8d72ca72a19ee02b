#!/usr/bin/env bash
# The monitor on its monitor screen in its window under Xvfb, watching six demo registers of
# which five ring up sales (tools/polesim) and one is dead (its POLE.DAT a FIFO, whose open
# never returns): its wake-ups a second over all threads and thread by thread, and its CPU use,
# both untraced, while five registers ring up sales and once they have stopped (goal: at most
# 12 wake-ups a second, below 1 % of one core); the files it opens a second (strace, goal: at
# most 60); and how long a register's write takes to the screen, measured headless over
# WRITES writes at random moments (goal: at most 0.25 s).
#   bench/monitor_idle.sh [BUILD_DIR] [SECONDS] [WRITES]
set -euo pipefail
build=${1:-build}
seconds=${2:-10}
writes=${3:-40}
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
headless=
cleanup() {
  kill "$prog" "$sim" "$xvfb" $headless 2>/dev/null || true
  exec 5<>"$office/REG6/POLE.DAT" 2>/dev/null || true  # lets the dead register's open return
  wait 2>/dev/null || true
  rm -rf "$office"
}
trap cleanup EXIT

find_window monitor
xdotool windowfocus --sync "$window" key --delay 300 Return Return Escape Escape x
sleep 2  # the monitor screen polls the registers

hz=$(getconf CLK_TCK)
# idle_figures LABEL: the monitor's CPU and wake-ups over the next $seconds, untraced (strace's
# stop at every system call adds wake-ups and CPU of its own), as a line, then one line of
# each thread's wake-ups a second, in the order the threads were made.
idle_figures() {
  local before after woken_before woken_after
  before=$(cpu_ticks "$prog")
  woken_before=$(wakeup_counts "$prog")
  sleep "$seconds"
  after=$(cpu_ticks "$prog")
  woken_after=$(wakeup_counts "$prog")
  awk -v d=$((after - before)) -v hz="$hz" -v s="$seconds" -v what="$1" \
      -v w="$(wakeups_since "$woken_before" "$woken_after")" -v n="$(echo "$woken_after" | wc -l)" \
      'BEGIN { printf "monitor on its monitor screen, six registers (one dead), %s: %.2f %% of one core, %.1f wake-ups a second over its %d threads\n", what, 100 * d / hz / s, w / s, n }'
  awk -v s="$seconds" 'NR == FNR { was[$1] = $2; next }
      { printf "%s%.1f", (FNR > 1 ? " " : "  thread by thread: "), ($2 - ($1 in was ? was[$1] : 0)) / s }
      END { print "" }' <(echo "$woken_before") <(echo "$woken_after" | sort -n)
}
idle_figures "five ringing up an item every 0.3-1.5 s"
opens=$(traced_opens "$prog" "$seconds")
awk -v o="$opens" -v s="$seconds" \
    'BEGIN { printf "monitor on its monitor screen, six registers (one dead): %.1f opens a second\n", o / s }'
kill "$sim" 2>/dev/null || true
wait "$sim" 2>/dev/null || true
idle_figures "no sales"
kill "$prog" 2>/dev/null || true

# Write to screen, headless: items rung into REG1 one after another once the monitor screen is
# up, each at a random moment after the one before has shown.
keys='x{ENTER}{ESC}{ESC}x{UNTIL "ACTIVE" 10}{SNAP}'
for i in $(seq "$writes"); do keys+=$(printf '{UNTIL "LATENCY %03d" 10}{SNAP}' "$i"); done
printf '%s{ESC}{ESC}x' "$keys" >"$office/keys"
(cd "$office" && CONSOLE_KEYS=keys CONSOLE_SCREEN=screen exec ./monitor >/dev/null 2>&1) &
headless=$!
# shown N: waits (at most 10 s) until snapshot N is in the screen file; no process is started
# for a look, so the time measured is the monitor's.
shown() {
  local text
  for _ in $(seq 2000); do
    text=
    read -r -d "" text 2>/dev/null <"$office/screen" || true
    [[ $text == *"snap $1 ---"* ]] && return
    read -r -t 0.002 -u 9 || true
  done
}
mkfifo "$office/tick"
exec 9<>"$office/tick"  # read -t on it: a sleep with no process to start
shown 1
times=$(mktemp)
for i in $(seq "$writes"); do
  sleep "0.$(printf '%03d' $((RANDOM % 300)))"
  # Records 1-3 in one write of the shell's own (no process to start): the marked lines under
  # a counter of their own (32000 + i).
  counter=$((32000 + i))
  record3=$(printf '\\0%.0s' $(seq 18))$(printf '\\x%02x\\x%02x' $((counter & 255)) $((counter >> 8)))
  start=$EPOCHREALTIME
  printf "LATENCY %03d         %20s$record3" "$i" '' 1<>"$office/REG1/POLE.DAT"
  shown $((i + 1))
  end=$EPOCHREALTIME
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", b - a }' >>"$times"
done
wait "$headless" 2>/dev/null || true
headless=
sort -n "$times" | awk '{ t[NR] = $1 } END {
    printf "a register write to the screen, %d writes: median %.3f s, 90th percentile %.3f s, slowest %.3f s\n",
           NR, t[int((NR + 1) / 2)], t[int(NR * 0.9 + 0.999)], t[NR] }'
rm -f "$times"
