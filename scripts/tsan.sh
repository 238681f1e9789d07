#!/bin/bash
# Builds the threaded parts with ThreadSanitizer and runs their tests (workers, runner, list).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$ROOT/build-tsan"
bash "$ROOT/scripts/setup.sh"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCLIPWELL_TSAN=ON >/dev/null
cmake --build "$BUILD" -j2 --target test_net test_tool test_model
export TSAN_OPTIONS="suppressions=$ROOT/tests/tsan.supp halt_on_error=1 die_after_fork=0"
cd "$BUILD"
ctest -j2 --output-on-failure --timeout 600 -R '^(HTTP|Proxy|GetImage|YTDLThread|Runner|DownloadFileList|DownloadList|DownloadItem|InformationRequest|StartDownload)' "$@"
