#!/bin/bash
# Installs whatever the build, the program and the tests need and is not there yet.
# Runs as root on Debian 12; a machine that has everything is left alone. Packages named as
# arguments are installed too (the screenshot and measure scripts ask for their X tools so).
set -euo pipefail

PACKAGES=(
    build-essential cmake ninja-build ccache pkg-config
    qt6-base-dev qt6-image-formats-plugins libqt6svg6 libgl-dev
    libcurl4-openssl-dev libsimdjson-dev libarchive-dev
    yt-dlp ffmpeg python3
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth desktop-file-utils dbus-daemon at-spi2-core python3-pyatspi
    appstream dpkg-dev file strace
    tinyproxy dante-server microsocks openssl
    clang libclang-rt-14-dev
    "$@"
)

missing=()
for package in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
