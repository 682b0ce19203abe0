#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds Kalidor twice, as shipped and with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test in both builds; between
# them, builds the Windows program and tests it under Wine.
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup.sh --all
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs")

sh scripts/windows.sh
sh scripts/windows-test.sh

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKALIDOR_SANITIZE=ON
cmake --build build-sanitize -j "$jobs"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$(pwd)/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
(cd build-sanitize && ctest --output-on-failure -j "$jobs")
