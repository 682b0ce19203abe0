#!/bin/sh
# SPDX-License-Identifier: MIT
# Prints the README's figures for a fresh Debian 12: how many packages
# scripts/setup.sh installs on a minimal root and how much it downloads, for
# the program and for --all, as apt counts them; and the steps of the normal
# build and of scripts/run.sh's build.
#   sh scripts/package-figures.sh
# The minimal root is debootstrap's minbase variant, made in a temporary
# folder from the Debian mirror this machine's apt sources name. apt then runs
# on that root's dpkg status, with the machine's sources but lists and a cache
# of its own: the machine's apt configuration and state are never changed.
# Needs root (debootstrap) and debootstrap (sh scripts/setup.sh --all).
set -eu
cd "$(dirname "$0")/.."
say() { echo "package-figures: $*"; }
fail() { echo "package-figures: error: $*" >&2; exit 1; }

suite=bookworm
[ "$(id -u)" -eq 0 ] || fail "debootstrap needs root: run sudo sh scripts/package-figures.sh"
for tool in debootstrap apt-get cmake ninja; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing: run sh scripts/setup.sh --all"
done

work=$(mktemp -d -t kalidor-figures.XXXXXX)
root=$work/root
# unmount_root: whatever debootstrap left mounted inside the root, so that
# removing the folder never reaches the machine's own /proc or /dev.
unmount_root() {
    for m in proc sys dev/pts dev; do
        mountpoint -q "$root/$m" 2>/dev/null && umount -l "$root/$m"
    done
    return 0
}
trap 'unmount_root; rm -rf --one-file-system "$work"' EXIT

# The mirror of the suite, as apt itself reports the machine's sources
# (one-line and deb822 alike).
mirror=$(apt-cache policy | awk -v suite="$suite" '
    /^ *[0-9]+ [a-z]+:\/\// && index($3, suite "/") == 1 { print $2; exit }')
[ -n "$mirror" ] || fail "this machine's apt sources name no $suite suite"

say "a minimal $suite root (debootstrap --variant=minbase) in $root"
debootstrap --variant=minbase "$suite" "$root" "$mirror" >"$work/debootstrap.log" 2>&1 || {
    tail -n 20 "$work/debootstrap.log" >&2
    fail "debootstrap failed"
}
unmount_root

apt_dir=$work/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
# run_apt arguments...: apt-get on the root's packages, with the state above.
run_apt() {
    apt-get -q \
        -o Dir::State::status="$root/var/lib/dpkg/status" \
        -o Dir::State::extended_states="$apt_dir/extended_states" \
        -o Dir::State::Lists="$apt_dir/lists" \
        -o Dir::Cache="$apt_dir/cache" \
        -o APT::Architectures="$(dpkg --print-architecture)" \
        -o Debug::NoLocking=true \
        -o APT::Sandbox::User=root \
        "$@"
}
run_apt update >"$work/update.log" 2>&1 || { cat "$work/update.log" >&2; fail "apt-get update failed"; }

# figures label setup-arguments...: the packages setup.sh would install on
# the root and their download, as setup.sh itself asks apt.
figures() {
    label=$1
    shift
    packages=$(sh scripts/setup.sh "$@" --list)
    run_apt install --simulate --no-install-recommends $packages >"$work/simulate.log" 2>&1 ||
        { cat "$work/simulate.log" >&2; fail "apt cannot install $label"; }
    count=$(sed -n 's/^\([0-9]*\) upgraded, \([0-9]*\) newly installed.*/\1 \2/p' "$work/simulate.log" |
            awk '{ printf "%d packages (%d new, %d upgraded)", $1 + $2, $2, $1 }')
    run_apt install --print-uris -qq --no-install-recommends $packages >"$work/uris.log" 2>&1 ||
        { cat "$work/uris.log" >&2; fail "apt cannot list the downloads of $label"; }
    size=$(awk "/^'/ { bytes += \$3 } END { printf \"%.0f MB\", bytes / 1e6 }" "$work/uris.log")
    say "$label: $count, $size to download"
}
figures "sh scripts/setup.sh (the program)"
figures "sh scripts/setup.sh --all (everything)" --all

# steps label cmake-arguments...: the build's step count, as ninja plans it
# in a new build folder.
steps() {
    label=$1
    shift
    build=$work/build-steps
    rm -rf "$build"
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >"$work/cmake.log" 2>&1 ||
        { tail -n 20 "$work/cmake.log" >&2; fail "cmake failed for $label"; }
    count=$(ninja -C "$build" -n | sed -n 's/^\[[0-9]*\/\([0-9]*\)\].*/\1/p' | tail -n 1)
    say "$label: $count steps"
}
steps "the normal build (scripts/test.sh)"
steps "the program alone (scripts/run.sh)" \
    -DKALIDOR_BUILD_TESTS=OFF -DKALIDOR_BUILD_BENCH=OFF -DKALIDOR_BUILD_VIEWER=OFF
