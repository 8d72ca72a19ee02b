#!/usr/bin/env bash
# Time from a register's write to POLE.DAT until brimlet shows it, headless in display mode
# 3: the key script waits in {UNTIL} (real time) for each marked item, and this script writes
# records 1-3 in one write, as a register does, then waits for the snapshot that follows.
# The times include the start of dd and this script's polling of the snapshot file (1 ms).
# WHERE is "local" (the register's folder on the local disk: the display hears of the write
# by a change notice) or "share" (the folder through the tests' FUSE folder, written in its
# backing folder as by a register on another machine: the display looks at its pace).
# Goal: 80 ms at the 99th percentile.
#   bench/brimlet_latency.sh [BUILD_DIR] [CHANGES] [WHERE]
set -euo pipefail
build=${1:-build}
changes=${2:-200}
where=${3:-local}
case $where in local | share) ;; *) echo "brimlet_latency: local or share" >&2; exit 1 ;; esac
. "$(dirname "$0")/share_support.sh"
[ -x "$build/bin/brimlet" ] && [ -x "$build/bin/make_demo" ] || { echo "brimlet_latency: build first" >&2; exit 1; }

cleanup() {
  kill "${prog-}" 2>/dev/null || true
  wait "${prog-}" 2>/dev/null || true
  end_demo
}
trap cleanup EXIT
demo_register "$build" "$where"
pole="$folder/REGISTER/POLE.DAT"
: >"$pole"
keys='x{ENTER}{UNTIL "ENTER SCREEN MODE" 10}3{ENTER}{SNAP}'
for k in $(seq "$changes"); do keys+=$(printf '{UNTIL "MARK%04d" 10}{SNAP}' "$k"); done
printf '%s{ESC}{UNTIL "ENTER SCREEN MODE" 10}9{ENTER}' "$keys" >"$folder/keys"
# wait_snap N: reads the screen file on (fd 5) until snapshot N's header, up to 10 s; the
# pauses are reads with a time-out on a FIFO nobody writes (fd 6), so the loop starts no
# process.
mkfifo "$folder/pause"
exec 6<>"$folder/pause"
: >"$folder/screen"
exec 5<"$folder/screen"
wait_snap() {
  local line part=
  for _ in $(seq 10000); do
    if IFS= read -r line <&5; then
      line=$part$line part=
      [ "$line" = "--- snap $1 ---" ] && return 0
    else
      part+=$line
      read -r -t 0.001 -u 6 || true
    fi
  done
  echo "brimlet_latency: snapshot $1 did not come" >&2
  exit 1
}

(cd "$folder" && CONSOLE_KEYS=keys CONSOLE_SCREEN=screen exec ./brimlet >/dev/null 2>&1) &
prog=$!

wait_snap 1
times=()
for k in $(seq "$changes"); do
  counter=$((1000 + k))
  line1=$(printf 'MARK%04d%12s' "$k" '')
  { printf '%s%20s' "$line1" ''; printf '\0%.0s' $(seq 18)
    printf "\\$(printf '%03o' $((counter & 255)))\\$(printf '%03o' $((counter >> 8)))"; } >"$folder/record"
  start=${EPOCHREALTIME/./}
  dd if="$folder/record" of="$pole" bs=60 count=1 conv=notrunc status=none
  wait_snap $((k + 1))
  times+=($(( ${EPOCHREALTIME/./} - start )))
done
wait "$prog" 2>/dev/null || true
printf '%s\n' "${times[@]}" | sort -n | awk -v n="$changes" -v where="$where" '
  { t[NR] = $1 / 1000 }
  END { p99 = int(n * 0.99 + 0.999); if (p99 < 1) p99 = 1
        printf "brimlet mode 3, %s folder, a register write to the screen over %d changes: median %.1f ms, 99th percentile %.1f ms, slowest %.1f ms\n", where, n, t[int((n + 1) / 2)], t[p99], t[n] }'
