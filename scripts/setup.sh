#!/bin/sh
# Installs, with apt-get, every Debian package that building, testing and
# benchmarking Kalidor needs. Packages already present are left alone.
set -eu

PACKAGES="
build-essential cmake ninja-build pkg-config
qt6-base-dev qt6-image-formats-plugins qt6-translations-l10n qt6-qpa-plugins
libgl-dev libxkbcommon-dev
libgraphicsmagick++1-dev
zlib1g-dev
googletest libgtest-dev
clang libclang-rt-14-dev
gcc-arm-none-eabi libnewlib-arm-none-eabi binutils-arm-none-eabi
libmgba-dev
xvfb xauth xdotool
libvips-dev
"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

if [ -z "$missing" ]; then
    echo "setup: all packages present"
    exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi

echo "setup: installing$missing"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
