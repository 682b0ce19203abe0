#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs one test in folders of its own, made new under BASE for this run and
# removed after it: HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME,
# XDG_RUNTIME_DIR (mode 0700, as the XDG rules want it) and TMPDIR. Whatever
# the test or a tool it starts writes there (Qt's file dialog history,
# lintian's caches) stays out of the user's home and the system's temporary
# folder. Folders left by a run that was killed are removed by the next one.
# Exits with the command's exit status.
# Usage: own_folders.sh BASE COMMAND [ARGUMENT...]
set -u
base=$1
shift
mkdir -p "$base" || exit 1

# Each run's folder is named after this shell's process id; one whose process
# is gone was left by a killed run.
for old in "$base"/run-*; do
    [ -d "$old" ] || continue
    pid=${old##*/run-}
    kill -0 "$pid" 2>/dev/null || rm -rf "$old"
done

dir=$base/run-$$
rm -rf "$dir"
mkdir -p "$dir/home/.config" "$dir/home/.local/share" "$dir/home/.cache" "$dir/runtime" "$dir/tmp" ||
    exit 1
chmod 0700 "$dir/runtime"
trap 'rm -rf "$dir"' EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

HOME=$dir/home
XDG_CONFIG_HOME=$HOME/.config
XDG_DATA_HOME=$HOME/.local/share
XDG_CACHE_HOME=$HOME/.cache
XDG_RUNTIME_DIR=$dir/runtime
TMPDIR=$dir/tmp
export HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_RUNTIME_DIR TMPDIR

status=0
"$@" || status=$?
exit "$status"
