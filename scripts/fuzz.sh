#!/bin/sh
# Builds the libFuzzer targets with clang and runs each for a while.
# Usage: scripts/fuzz.sh [seconds per target, default 60] [target ...]
# Targets: fuzz_url fuzz_site_rules fuzz_xml_text fuzz_list_file fuzz_formats_json fuzz_progress_file
# fuzz_language_file fuzz_stored_options fuzz_file_version fuzz_deb_version fuzz_update_sources (all by
# default). Crashes are written to build-fuzz/crashes/<target>/; new inputs grow
# build-fuzz/corpus/<target>/, seeded from fuzz/corpus/<target>/.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
seconds=${1:-60}
[ $# -gt 0 ] && shift
targets=${*:-fuzz_url fuzz_site_rules fuzz_xml_text fuzz_list_file fuzz_formats_json fuzz_progress_file \
    fuzz_language_file fuzz_stored_options fuzz_file_version fuzz_deb_version fuzz_update_sources}

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCLIPWELL_FUZZ=ON -DCLIPWELL_TESTS=OFF >/dev/null
# shellcheck disable=SC2086
cmake --build "$build" -j2 --target $targets

status=0
for target in $targets; do
    corpus="$build/corpus/$target"
    crashes="$build/crashes/$target"
    mkdir -p "$corpus" "$crashes"
    seeds="$root/fuzz/corpus/$target"
    [ -d "$seeds" ] || seeds=
    echo "== $target for ${seconds}s"
    # shellcheck disable=SC2086
    if ! "$build/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$crashes/" \
        -max_len=2048 "$corpus" $seeds; then
        echo "== $target FAILED: see $crashes" >&2
        status=1
    fi
done
exit $status
