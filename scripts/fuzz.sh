#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the fuzz targets with clang and libFuzzer and runs one of them for a
# while on a copy of its corpus:
#   scripts/fuzz.sh TARGET [SECONDS]   fuzz TARGET (60 seconds unless told)
#   scripts/fuzz.sh --list             the targets and their corpus folders
#   scripts/fuzz.sh --corpus TARGET    the corpus folder TARGET starts from
# A target is known by the name its CMakeLists gives kalidor_add_fuzz_target
# (ctest runs its corpus as TARGET_corpus). With --build DIR first, DIR is a
# build folder already configured, used as it is.
set -eu
cd "$(dirname "$0")/.."

fail() {
    echo "fuzz.sh: $*" >&2
    exit 1
}

build=
if [ "${1:-}" = --build ]; then
    [ $# -ge 2 ] || fail "--build needs a folder"
    build=$2
    shift 2
fi
usage="usage: scripts/fuzz.sh [--build DIR] TARGET [SECONDS] | --list | --corpus TARGET"
[ $# -ge 1 ] || fail "$usage"
mode=run
case $1 in
--list) mode=list ;;
--corpus) mode=corpus; shift; [ $# -ge 1 ] || fail "$usage" ;;
-*) fail "$usage" ;;
esac
target=$1
seconds=${2:-60}

if [ -z "$build" ]; then
    build=build-fuzz
    sh scripts/setup.sh
    CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DKALIDOR_FUZZ=ON -DKALIDOR_BUILD_VIEWER=OFF
fi
targets=$build/fuzz-targets.txt
[ -f "$targets" ] || fail "$targets not found: is $build a configured build folder?"

if [ $mode = list ]; then
    cat "$targets"
    exit 0
fi

corpus=$(awk -F '\t' -v t="$target" '$1 == t { print $2; exit }' "$targets")
if [ -z "$corpus" ]; then
    echo "fuzz.sh: unknown fuzz target '$target'; the targets are:" >&2
    cut -f 1 "$targets" >&2
    exit 1
fi
[ -d "$corpus" ] || fail "the corpus of $target, $corpus, is not a folder"
[ -n "$(ls -A "$corpus")" ] || fail "the corpus of $target, $corpus, is empty"
if [ $mode = corpus ]; then
    echo "$corpus"
    exit 0
fi

cmake --build "$build" --target "${target}_fuzzer"
work=$(mktemp -d)
cp -R -- "$corpus/." "$work/"
# Crashes land beside the new inputs, whatever folder the target moves to.
"$build/bin/${target}_fuzzer" -max_total_time="$seconds" -artifact_prefix="$work/" "$work"
echo "new inputs are in $work; copy the interesting ones into $corpus"
