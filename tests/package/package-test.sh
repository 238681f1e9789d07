#!/bin/bash
# The Debian package as a user gets it: built from a Release tree, unpacked with dpkg-deb, its files,
# dependencies and metadata checked, and the program started from the unpacked files the way the
# desktop's menu starts it, on a first run with a German desktop.
# Arguments: the source folder and the Release build tree to use (made when missing).
set -euo pipefail
SOURCE=$1
TREE=$2
SKIP=77

for tool in cpack dpkg-deb dpkg-shlibdeps file strace; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool is not installed (scripts/setup.sh installs it)"
        exit $SKIP
    fi
done

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# --- build ----------------------------------------------------------------------------------------
cmake -S "$SOURCE" -B "$TREE" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCLIPWELL_WERROR=ON \
    -DCLIPWELL_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr >"$WORK/configure.log" || {
    cat "$WORK/configure.log"
    exit 1
}
rm -f "$TREE"/clipwell_*.deb
if ! cmake --build "$TREE" -j2 --target package >"$WORK/build.log" 2>&1; then
    tail -n 60 "$WORK/build.log"
    exit 1
fi
debs=("$TREE"/clipwell_*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || {
    echo "expected one package in $TREE, found: ${debs[*]}"
    exit 1
}
DEB=${debs[0]}
echo "built $(basename "$DEB") ($(stat -c %s "$DEB") bytes)"

# --- what it holds --------------------------------------------------------------------------------
ROOT=$(realpath "$WORK")/root
dpkg-deb -x "$DEB" "$ROOT"

[[ $(ls "$ROOT") == usr ]] || fail "the package installs outside /usr: $(ls "$ROOT")"
[[ -x $ROOT/usr/bin/clipwell ]] || fail "no program usr/bin/clipwell"
for file in share/clipwell/img/button_add.png share/clipwell/img/button_adda.png \
    share/applications/clipwell.desktop share/icons/hicolor/scalable/apps/clipwell.svg \
    share/metainfo/app.clipwell.Clipwell.metainfo.xml; do
    [[ -f $ROOT/usr/$file ]] || fail "missing usr/$file"
done
for language in "$SOURCE"/Languages/*.lng; do
    cmp -s "$language" "$ROOT/usr/share/clipwell/Languages/$(basename "$language")" ||
        fail "usr/share/clipwell/Languages/$(basename "$language") is missing or differs from the source"
done

[[ $(dpkg-deb -f "$DEB" Package) == clipwell ]] || fail "package name $(dpkg-deb -f "$DEB" Package)"
[[ $(dpkg-deb -f "$DEB" Version) == 1.5 ]] || fail "version $(dpkg-deb -f "$DEB" Version)"
depends=$(dpkg-deb -f "$DEB" Depends)
echo "Depends: $depends"
# the libraries the program links (read off it by dpkg-shlibdeps), the plugins it loads and the tools
# it runs
for package in libqt6core6 libqt6gui6 libqt6widgets6 libqt6dbus6 'libcurl4' 'libsimdjson[0-9]+' \
    libstdc\\+\\+6 libqt6svg6 qt6-image-formats-plugins yt-dlp ffmpeg; do
    grep -Eq "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends lacks $package"
done
if grep -Eq "lib(asan|ubsan|tsan)|-dev( |,|$)" <<<"$depends"; then
    fail "Depends names a sanitizer or development package"
fi

# --- metadata -------------------------------------------------------------------------------------
entry=$ROOT/usr/share/applications/clipwell.desktop
if command -v desktop-file-validate >/dev/null; then
    # hints are suggestions; errors and warnings are faults
    if ! verdict=$(desktop-file-validate "$entry" 2>&1) || grep -Eq "error:|warning:" <<<"$verdict"; then
        fail "desktop-file-validate: $verdict"
    fi
else
    echo "desktop-file-validate is not installed: the desktop entry is not validated"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$ROOT/usr/share/metainfo/app.clipwell.Clipwell.metainfo.xml" ||
        fail "appstreamcli validate"
    # the metadata, the desktop entry it launches and the icon, as a software centre reads them
    appstreamcli validate-tree --no-net "$ROOT" || fail "appstreamcli validate-tree"
else
    echo "appstreamcli is not installed: the AppStream metadata is not validated"
fi

# --- a first start from the menu ------------------------------------------------------------------
command=$(sed -n 's/^Exec=//p' "$entry" | head -n 1)
program=${command%% *}
[[ -x $ROOT/usr/bin/$program ]] || fail "the entry starts '$program', which the package does not install"

HOME_DIR=$WORK/home
mkdir -p "$HOME_DIR" "$WORK/config" "$WORK/data" "$WORK/cache" "$WORK/run"
chmod 700 "$WORK/run"
# A fresh home with a German desktop and no display or session bus of the user's; the program closes
# itself once its window is painted.
set +e
env -u LC_ALL -u LC_MESSAGES -u LANGUAGE -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS \
    LANG=de_DE.UTF-8 HOME="$HOME_DIR" XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data" \
    XDG_CACHE_HOME="$WORK/cache" XDG_RUNTIME_DIR="$WORK/run" QT_QPA_PLATFORM=offscreen \
    CLIPWELL_EXIT_AFTER_FIRST_PAINT=1 CLIPWELL_YTDLP=/bin/false PATH="$ROOT/usr/bin:$PATH" \
    timeout 120 strace -f -qq -e trace=open,openat -o "$WORK/files.log" "$program" >"$WORK/run.log" 2>&1
status=$?
set -e
[[ $status -eq 0 ]] || fail "the program ended with $status: $(cat "$WORK/run.log")"

settings=$WORK/config/Clipwell/Clipwell.conf
grep -qx "Language=German" "$settings" 2>/dev/null ||
    fail "a first run on a German desktop did not choose German: $(cat "$settings" 2>&1)"
opened() { grep -F "\"$1\"" "$WORK/files.log" | grep -vq ENOENT; }
opened "$ROOT/usr/share/clipwell/Languages/German.lng" ||
    fail "the program did not read its German texts from usr/share/clipwell/Languages"
opened "$ROOT/usr/share/clipwell/img/button_add.png" ||
    fail "the program did not read the URL panel's picture from usr/share/clipwell/img"

if ((failures)); then
    echo "$failures check(s) failed"
    exit 1
fi
echo "the package is complete and the program starts from it"
