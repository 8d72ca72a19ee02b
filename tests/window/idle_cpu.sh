#!/usr/bin/env bash
# Wake-ups and CPU use of an idle program with its window open. Starts Xvfb and the program,
# lets it settle, then counts over SECONDS the voluntary context switches of all its threads
# (each one a sleep that ended: a wake-up) and the CPU time of the process. OpenAL-soft's
# null output stands in for the sound card (ALSOFT_DRIVERS, unless set otherwise).
#   receive   receive on a demo store in its new page's header, the cursor blinking in the
#             vendor field (the default)
#   cursor    the window smoke program waiting for a key, its cursor blinking
#   hidden    the same with the cursor hidden, as on a menu screen
# The window's own figures over SECONDS (frames, cells rendered, bytes uploaded, wake-ups of
# its thread) come from its stats file. With the smoke program it then times keys from X to
# the window's pixels.
# Goal: at most 10 wake-ups a second over all threads, below 0.5 % of one core, and a key
# on the screen within one frame (16.7 ms).
#   tests/window/idle_cpu.sh [BUILD_DIR] [SECONDS] [receive|cursor|hidden]
set -euo pipefail
. "$(dirname "$0")/../../bench/window_support.sh"
build=$(cd "${1:-build}" && pwd)
seconds=${2:-10}
what=${3:-receive}
command -v Xvfb >/dev/null || { echo "idle_cpu: Xvfb is not installed" >&2; exit 1; }
command -v xdotool >/dev/null || { echo "idle_cpu: xdotool is not installed" >&2; exit 1; }
work=$(mktemp -d)

fifo="$work/display"
mkfifo "$fifo"
Xvfb -displayfd 4 -screen 0 800x600x24 -nolisten tcp 4>"$fifo" 2>/dev/null &
xvfb=$!
read -r display <"$fifo"
export DISPLAY=":$display"
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS-null}
unset CONSOLE CONSOLE_KEYS CONSOLE_SCREEN CONSOLE_CLOCK
window_stats_file="$work/stats.txt"
export CONSOLE_WINDOW_STATS=$window_stats_file

case "$what" in
receive)
  cp "$build/bin/receive" "$work/"
  "$build/bin/make_demo" receive "$work" >/dev/null
  program=("$work/receive")
  title=receive
  keys=(x Return 3 Return)  # banner, welcome screen, "3. Enter pieces into file."
  ;;
cursor | hidden)
  program=("$build/bin/window_smoke_program" "$what")
  title=window-smoke
  keys=()
  ;;
*) echo "idle_cpu: unknown program '$what'" >&2; exit 2 ;;
esac
[ -x "${program[0]}" ] || { echo "idle_cpu: ${program[0]} not built" >&2; exit 1; }
"${program[@]}" >"$work/out.txt" 2>&1 &
prog=$!
cleanup() {
  kill "$prog" "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

window=$(timeout 20 xdotool search --sync --name "^$title\$" | head -n 1) || true
if [ -z "$window" ]; then
  echo "idle_cpu: the window did not open:" >&2
  cat "$work/out.txt" >&2
  exit 1
fi
sleep 1
for k in "${keys[@]}"; do
  xdotool windowfocus --sync "$window" key "$k"
  sleep 0.5
done
sleep 2  # let the screen settle

# Thread id, name and voluntary switches of every thread.
switches() {
  for t in /proc/"$prog"/task/*; do
    printf '%s %s %s\n' "${t##*/}" "$(tr ' ' _ <"$t/comm")" \
      "$(awk '/^voluntary_ctxt_switches/ {print $2}' "$t/status")"
  done 2>/dev/null
}
ticks() { awk '{print $14 + $15}' "/proc/$prog/stat"; }
hz=$(getconf CLK_TCK)
switches >"$work/before"
before=$(ticks)
stats_before=$(window_stats)
sleep "$seconds"
after=$(ticks)
stats_after=$(window_stats)
switches >"$work/after"

awk -v s="$seconds" 'NR == FNR { was[$1] = $3; next }
    { d = $3 - was[$1]; total += d; printf "  thread %-16s %6.1f wake-ups/s\n", $2, d / s }
    END { printf "  all threads            %6.1f wake-ups/s\n", total / s }' \
  "$work/before" "$work/after"
awk -v d=$((after - before)) -v hz="$hz" -v s="$seconds" -v w="$what" \
  'BEGIN { printf "idle %s: %.2f s CPU in %d s = %.2f %% of one core\n", w, d / hz, s, 100 * d / hz / s }'
echo "  the window: $(window_rates "$stats_before" "$stats_after" "$seconds")"
if [ "$what" != receive ] && [ -x "$build/bin/window_key_latency" ]; then
  "$build/bin/window_key_latency" 20
fi
if grep -qi -e alsa -e alsoft -e "AL lib" "$work/out.txt"; then
  echo "sound library output on the terminal:"
  sed 's/^/  /' "$work/out.txt"
fi
