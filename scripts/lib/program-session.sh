# Shared by the scripts that run the whole program on a virtual X display (the screenshot and the
# measures): the Release build with the list maker, a scratch home, and waiting for the window.
# Source it; it needs ROOT set to the repository folder.

BUILD="$ROOT/build-bench"
CLIPWELL="$BUILD/src/clipwell"
MAKE_LIST="$BUILD/bench/clipwell_make_list"

# Installs what the build needs and the named extra packages, and builds the program and the list maker.
build_program() {
    bash "$ROOT/scripts/setup.sh" "$@"
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCLIPWELL_BENCH=ON -DCLIPWELL_TESTS=OFF \
        >/dev/null
    cmake --build "$BUILD" -j2 --target clipwell clipwell_make_list
}

# Points HOME and the XDG folders into the given folder, so that nothing reaches the real user's
# files, settings or running Clipwell, and leaves out what would make the run depend on the desktop.
use_scratch_home() {
    local scratch="$1"
    export HOME="$scratch/home" XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config"
    export XDG_CACHE_HOME="$scratch/cache" XDG_RUNTIME_DIR="$scratch/run"
    mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
    # Qt refuses a runtime folder that others may read
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    unset QT_QPA_PLATFORM QT_STYLE_OVERRIDE QT_QPA_PLATFORMTHEME QT_SCALE_FACTOR
    export LANG=C.UTF-8
}

# Starts the program in the background and waits for its window: sets PROGRAM to its process id and
# WINDOW to the window's X id. Should the window not appear, it ends the program and fails.
start_program() {
    "$CLIPWELL" &
    PROGRAM=$!
    if ! WINDOW=$(wait_for_window); then
        kill "$PROGRAM"
        return 1
    fi
}

# Closes the program started by start_program as a user closes it, and waits for it to end.
close_program() {
    kill -TERM "$PROGRAM"
    wait "$PROGRAM" || true
}

# Prints the X id of the main window ("Clipwell 1.5") once it is mapped; fails after about ten seconds.
wait_for_window() {
    local window
    for _ in $(seq 200); do
        window=$(xwininfo -root -tree | awk '/"Clipwell [0-9.]+"/ { print $1; exit }')
        if [ -n "$window" ]; then
            echo "$window"
            return 0
        fi
        sleep 0.05
    done
    echo "The window did not appear." >&2
    return 1
}
