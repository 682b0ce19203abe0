#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs the real program in an X server: it must show its window titled with
# the program's name and version, quit on a real Escape key press with exit
# code 0, and leave its settings written. Needs xvfb-run and xdotool.
# Usage: kalidor_smoke.sh <kalidor executable> <expected title>
set -u
exe=$1
title=$2

config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT

XDG_CONFIG_HOME=$config sh "$(dirname "$0")/../support/window_escape.sh" smoke "$title" "$exe"
status=$?
[ "$status" -eq 0 ] || exit "$status"

settings=$config/Kalidor/Kalidor.conf
if ! grep -Eq '^Language=[01]$' "$settings" 2>/dev/null || ! grep -q '^TotalFiles=0$' "$settings"; then
    echo "smoke: settings not written to $settings"
    exit 1
fi
echo "smoke: settings written"
