#!/bin/sh
# Installs, with apt-get, the Debian packages Kalidor needs. Packages already
# present are left alone.
#   sh scripts/setup.sh          what building and running the program needs
#   sh scripts/setup.sh --all    that, plus tests, benchmarks, fuzzing and
#                                rebuilding the console viewer, and the
#                                Windows build with its tests under Wine
set -eu

# Building and running the program.
PROGRAM_PACKAGES="
build-essential cmake ninja-build pkg-config
qt6-base-dev qt6-image-formats-plugins qt6-translations-l10n qt6-qpa-plugins
libgl-dev libxkbcommon-dev
libgraphicsmagick++1-dev
zlib1g-dev libjpeg62-turbo-dev libwebp-dev libpng-dev
"

# Tests, benchmarks, fuzzing, the viewer's toolchain and its emulator, the package.
TEST_PACKAGES="
googletest libgtest-dev
clang libclang-rt-14-dev
gcc-arm-none-eabi libnewlib-arm-none-eabi binutils-arm-none-eabi
libmgba-dev
xvfb xauth xdotool
libvips-dev
dpkg-dev lintian
"

# The Windows build (scripts/windows.sh) and its tests under Wine: the
# posix-thread cross compilers (std::thread needs them), nasm for
# libjpeg-turbo's SIMD, Wine's tablet headers for Qt's windows plugin, NSIS for
# the installer, Qt's host tools and translations, and a screenshot of the
# window under Wine.
WINDOWS_PACKAGES="
g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
wine wine64 libwine-dev
nasm nsis zip unzip dpkg-dev
qt6-base-dev-tools
x11-apps netpbm
"

PACKAGES="$PROGRAM_PACKAGES"
case "${1:-}" in
    --all) PACKAGES="$PROGRAM_PACKAGES $TEST_PACKAGES $WINDOWS_PACKAGES" ;;
    "") ;;
    *) echo "usage: sh scripts/setup.sh [--all]" >&2; exit 2 ;;
esac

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
