#!/usr/bin/env bash
# CPU use of the window while it shows an idle 800 x 600 surface, under Xvfb: the window
# smoke program shows its surface and waits for a key; its CPU time is measured over
# SECONDS. The window uploads the surface only when the model changed, so the goal is
# below 1 % of one core.
#   bench/surface_idle.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
. "$(dirname "$0")/window_support.sh"
build=${1:-build}
seconds=${2:-10}
command -v Xvfb >/dev/null || { echo "surface_idle: Xvfb is not installed" >&2; exit 1; }
program="$build/bin/window_smoke_program"
[ -x "$program" ] || { echo "surface_idle: build first" >&2; exit 1; }

start_xvfb
window_stats_file=$(mktemp)
start_in_window "$program" surface
cleanup() {
  kill "$prog" "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -f "$window_stats_file"
}
trap cleanup EXIT
sleep 2  # the window opens and shows the surface

ticks() { awk '{print $14 + $15}' "/proc/$prog/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks)
stats_before=$(window_stats)
sleep "$seconds"
after=$(ticks)
stats_after=$(window_stats)
awk -v d=$((after - before)) -v hz="$hz" -v s="$seconds" \
    'BEGIN { printf "window showing an idle 800 x 600 surface: %.2f s CPU in %d s = %.2f %% of one core\n", d / hz, s, 100 * d / hz / s }'
echo "  the window: $(window_rates "$stats_before" "$stats_after" "$seconds")"
