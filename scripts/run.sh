#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs what the program needs, builds the program alone (no tests,
# benchmarks or fuzzers, and the committed viewer instead of the ARM
# toolchain) in build-run/, and starts it. Arguments go to kalidor:
#   sh scripts/run.sh [LIST.pl]
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup.sh
cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKALIDOR_BUILD_TESTS=OFF -DKALIDOR_BUILD_BENCH=OFF -DKALIDOR_BUILD_VIEWER=OFF
cmake --build build-run
exec build-run/bin/kalidor "$@"
