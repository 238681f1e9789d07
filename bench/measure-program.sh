#!/bin/bash
# Measures the whole program (Release build) on a virtual X display with a long list, 10 000 items
# unless given, nothing of it downloading:
#   start-up  from exec until the window with its list has been painted and closed again the usual
#             way (CLIPWELL_EXIT_AFTER_FIRST_PAINT), median of 5 runs after a warm-up, with the
#             largest resident size of a run
#   idle CPU  utime + stime from /proc/PID/stat over 60 s, begun 10 s after the window appeared
#             and was given the focus, in percent of one core
#   memory    VmRSS and VmHWM from /proc/PID/status at the end of the idle minute
# Usage: bash bench/measure-program.sh [items]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
source "$ROOT/scripts/lib/program-session.sh"
RUNS=5
SETTLE_SECONDS=10
IDLE_SECONDS=60

measure_start_up() {
    local times="$SCRATCH/start-up.txt"
    : >"$times"
    for run in $(seq 0 "$RUNS"); do
        # the first run is the warm-up: caches, fonts, the first-run work
        CLIPWELL_EXIT_AFTER_FIRST_PAINT=1 /usr/bin/time -f '%e %M' -o "$SCRATCH/run.txt" "$CLIPWELL"
        if [ "$run" -gt 0 ]; then cat "$SCRATCH/run.txt" >>"$times"; fi
    done
    sort -n "$times" | awk -v runs="$RUNS" '
        { wall[NR] = $1; if ($2 > peak) peak = $2 }
        END { printf "start-up to first paint and close: median %.2f s (min %.2f, max %.2f, %d runs), largest RSS %.0f MiB\n",
              wall[int((NR + 1) / 2)], wall[1], wall[NR], runs, peak / 1024 }'
}

# utime + stime of the process, in clock ticks
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

measure_idle() {
    start_program || return 1
    # the active window, as the user's: only then does the program look for vanished files
    xdotool windowfocus --sync "$WINDOW"
    sleep "$SETTLE_SECONDS"
    local before after
    before=$(cpu_ticks "$PROGRAM")
    sleep "$IDLE_SECONDS"
    after=$(cpu_ticks "$PROGRAM")
    awk -v ticks=$((after - before)) -v hz="$(getconf CLK_TCK)" -v seconds="$IDLE_SECONDS" \
        'BEGIN { printf "idle CPU: %.3f %% of one core (%d ticks of 1/%d s in %d s)\n", ticks / hz / seconds * 100, ticks, hz, seconds }'
    awk '/^Vm(RSS|HWM):/ { printf "%s %.1f MiB\n", $1, $2 / 1024 }' "/proc/$PROGRAM/status"
    close_program
}

# Run again by itself on the virtual display, with the scratch home made below.
if [ "${1:-}" = "--on-display" ]; then
    measure_start_up
    measure_idle
    exit 0
fi

ITEMS="${1:-10000}"
build_program time x11-utils xdotool
SCRATCH="$(mktemp -d)"
trap 'rm -rf "$SCRATCH"' EXIT
use_scratch_home "$SCRATCH"
# nothing downloads and every item has its thumbnail, so no tool should run; should one, it does nothing
export CLIPWELL_YTDLP=/bin/false
# the look for updates finds nothing listening and leaves the machine alone
export CLIPWELL_SITE=https://127.0.0.1:9 CLIPWELL_YTDLP_RELEASES=https://127.0.0.1:9
"$MAKE_LIST" --items "$ITEMS"

export SCRATCH
echo "Clipwell with $ITEMS items, Release build, $(nproc) cores"
xvfb-run -a -s "-screen 0 1280x800x24" bash "$0" --on-display
