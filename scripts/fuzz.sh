#!/bin/sh
# Builds the fuzz targets with clang and libFuzzer and runs one of them for a
# while on a copy of its corpus: scripts/fuzz.sh listfile [seconds]
set -eu
cd "$(dirname "$0")/.."
target=${1:-listfile}
seconds=${2:-60}
sh scripts/setup.sh
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKALIDOR_FUZZ=ON -DKALIDOR_BUILD_VIEWER=OFF
cmake --build build-fuzz --target "${target}_fuzzer"
corpus=$(find tests -type d -path "*corpus/$target" | head -n 1)
work=$(mktemp -d)
cp -r "$corpus"/. "$work"
build-fuzz/bin/"${target}_fuzzer" -max_total_time="$seconds" "$work"
echo "new inputs are in $work; copy the interesting ones into $corpus"
