#!/bin/sh
# Runs the real program in an X server: it must show its window titled with
# the program's name and version, quit on a real Escape key press with exit
# code 0, and leave its settings written. Needs xvfb-run and xdotool.
# Usage: kalidor_smoke.sh <kalidor executable> <expected title>
set -u
exe=$1
title=$2

for tool in xvfb-run xdotool; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "smoke: $tool is missing (scripts/setup.sh installs it)"
        exit 77
    fi
done

config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT

XDG_CONFIG_HOME=$config xvfb-run -a sh -c '
    exe=$1 title=$2
    "$exe" & pid=$!
    window=""
    for _ in $(seq 1 100); do
        window=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n 1)
        [ -n "$window" ] && break
        sleep 0.1
    done
    if [ -z "$window" ]; then
        echo "smoke: no visible window titled \"$title\""
        kill "$pid"
        exit 1
    fi
    echo "smoke: window $window titled \"$(xdotool getwindowname "$window")\""
    # Through the X test extension, as a keyboard would send it.
    xdotool windowfocus --sync "$window"
    xdotool key Escape
    wait "$pid"
    status=$?
    echo "smoke: exit code $status"
    exit "$status"
' smoke "$exe" "$title" || exit 1

settings=$config/Kalidor/Kalidor.conf
if ! grep -Eq '^Language=[01]$' "$settings" 2>/dev/null || ! grep -q '^TotalFiles=0$' "$settings"; then
    echo "smoke: settings not written to $settings"
    exit 1
fi
echo "smoke: settings written"
