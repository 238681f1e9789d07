#!/bin/bash
# Sets up the machine, builds everything with AddressSanitizer and UndefinedBehaviorSanitizer
# and warnings as errors, and runs the whole test suite (end-to-end tests included).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$ROOT/build-test"
bash "$ROOT/scripts/setup.sh"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCLIPWELL_WERROR=ON -DCLIPWELL_SANITIZE=ON -DCLIPWELL_BENCH=ON >/dev/null
cmake --build "$BUILD" -j2
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp"
cd "$BUILD"
ctest -j2 --output-on-failure --timeout 600 "$@"
