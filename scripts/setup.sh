#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs, with apt-get, the Debian packages Kalidor needs. Packages already
# present are left alone.
#   sh scripts/setup.sh          what building and running the program needs
#   sh scripts/setup.sh --all    that, plus tests, benchmarks, fuzzing and
#                                rebuilding the console viewer, and the
#                                Windows build with its tests under Wine
#   sh scripts/setup.sh [--all] --list   the packages, one a line
set -eu

# Building and running the program, and its Debian package (cpack finds the
# binaries to give dpkg-shlibdeps with file).
PROGRAM_PACKAGES="
build-essential cmake ninja-build pkg-config file
qt6-base-dev qt6-image-formats-plugins qt6-translations-l10n qt6-qpa-plugins
libgl-dev libxkbcommon-dev
libgraphicsmagick++1-dev
zlib1g-dev libjpeg62-turbo-dev libwebp-dev libpng-dev
"

# Tests, benchmarks, fuzzing, the viewer's toolchain and its emulator, the
# package, and the minimal Debian root of scripts/package-figures.sh.
TEST_PACKAGES="
googletest libgtest-dev
clang libclang-rt-14-dev
gcc-arm-none-eabi libnewlib-arm-none-eabi binutils-arm-none-eabi
libmgba-dev
xvfb xauth xdotool
libvips-dev
dpkg-dev lintian
debootstrap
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
list=""
for arg in "$@"; do
    case "$arg" in
        --all) PACKAGES="$PROGRAM_PACKAGES $TEST_PACKAGES $WINDOWS_PACKAGES" ;;
        --list) list=1 ;;
        *) echo "usage: sh scripts/setup.sh [--all] [--list]" >&2; exit 2 ;;
    esac
done
# --list prints the packages, one a line, and installs nothing.
if [ -n "$list" ]; then
    printf '%s\n' $PACKAGES
    exit 0
fi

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

# apt's own output (a thousand lines of dpkg's progress) goes to a log; this
# script says in one line what it installs, and shows apt's errors.
log_dir=$(cd "$(dirname "$0")/.." && pwd)/build-setup
mkdir -p "$log_dir"
log=$log_dir/apt.log
output=$log_dir/apt-step.out
errors=$log_dir/apt-step.err
: > "$log"

# apt_step command...: runs it, its output in $output and the log; its errors
# are shown (all of them when it fails, apt's own E: and W: lines otherwise).
apt_step() {
    echo "\$ $*" >> "$log"
    status=0
    "$@" > "$output" 2> "$errors" || status=$?
    cat "$output" "$errors" >> "$log"
    if [ "$status" -ne 0 ]; then
        cat "$errors" >&2
        echo "setup: failed: $*; apt's output is in $log" >&2
        exit "$status"
    fi
    grep -E '^(E|W): ' "$errors" >&2 || true
}

# sudo clears the environment: DEBIAN_FRONTEND reaches apt-get through env.
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi
apt_step $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq

# What the install brings, from apt's own simulation: the packages it installs
# or upgrades (those missing and what they need), and the download (the
# archives not already in apt's cache).
apt_step apt-get install --simulate --no-install-recommends $missing
count=$(sed -n 's/^\([0-9]*\) upgraded, \([0-9]*\) newly installed.*/\1 \2/p' "$output" |
        awk '{ print $1 + $2 }')
apt_step apt-get install --print-uris -qq --no-install-recommends $missing
size=$(awk "/^'/ { bytes += \$3 } END { if (bytes < 1e6) printf \"%.1f kB\", bytes / 1e3
                                           else printf \"%.1f MB\", bytes / 1e6 }" "$output")
[ "$count" = 1 ] && noun=package || noun=packages

echo "setup: installing $count $noun, $size to download, for the missing$missing (apt's output: $log)"
apt_step $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
rm -f "$output" "$errors"
echo "setup: done"
