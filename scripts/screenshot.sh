#!/bin/bash
# Refreshes docs/main-window.png: the main window with a few downloads in different states, shot on
# a virtual X display. The list is made in a scratch home by the list maker, and a stand-in for
# yt-dlp plays the running downloads (it reaches no network), so the picture shows the real window
# reading real progress lines. Usage: bash scripts/screenshot.sh [output.png]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
source "$ROOT/scripts/lib/program-session.sh"
# long enough for a few progress polls, so that the running rows show a speed
SETTLE_SECONDS=5

shoot() {
    start_program || return 1
    sleep "$SETTLE_SECONDS"
    xwd -silent -id "$WINDOW" | convert xwd:- -strip "png:$OUT"
    # closed as a user closes it: the running downloads stop and the stand-ins end
    close_program
}

# Run again by itself on the virtual display, with the scratch home and list made below.
if [ "${1:-}" = "--on-display" ]; then
    shoot
    exit 0
fi

OUT="$(realpath -m "${1:-$ROOT/docs/main-window.png}")"
build_program x11-apps x11-utils imagemagick

SCRATCH="$(mktemp -d)"
trap 'rm -rf "$SCRATCH"' EXIT
use_scratch_home "$SCRATCH"

# The stand-in answers no information request, and for a download prints the tool's progress line
# twice a second, climbing from a point its address picks, until it is stopped.
cat >"$SCRATCH/yt-dlp" <<'TOOL'
#!/bin/sh
for argument; do
    [ "$argument" = "--dump-json" ] && exit 1
    address="$argument"
done
sum=$(printf '%s' "$address" | cksum | cut -d ' ' -f 1)
total=$((150 + sum % 700))
tenths=$((100 + sum / 1000 % 850))
while :; do
    printf '[download] %3d.%d%% of %d.00MiB at 2.40MiB/s ETA 01:30\n' $((tenths / 10)) $((tenths % 10)) "$total"
    [ "$tenths" -lt 995 ] && tenths=$((tenths + 3))
    sleep 0.5
done
TOOL
chmod +x "$SCRATCH/yt-dlp"
export CLIPWELL_YTDLP="$SCRATCH/yt-dlp"
# the look for updates finds nothing listening and leaves the machine alone
export CLIPWELL_SITE=https://127.0.0.1:9 CLIPWELL_YTDLP_RELEASES=https://127.0.0.1:9

# two downloads at once, so that the third waits in the queue
"$MAKE_LIST" --sample --max-downloads 2

mkdir -p "$(dirname "$OUT")"
export OUT
xvfb-run -a -s "-screen 0 1280x800x24" bash "$0" --on-display
echo "Wrote $OUT"
