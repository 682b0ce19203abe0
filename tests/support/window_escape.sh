#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs a program in an X server until its window titled TITLE (the whole
# title) is visible, then quits it with a real Escape key press, through the
# X test extension as a keyboard would send it. Exits with the program's exit
# code, 1 when no such window showed, 77 (ctest's skip) when xvfb-run or
# xdotool is missing. Messages start with LABEL.
# Usage: window_escape.sh LABEL TITLE PROGRAM [ARGUMENT...]
set -u
label=$1
title=$2
shift 2

for tool in xvfb-run xdotool; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "$label: $tool is missing (scripts/setup.sh --all installs it)"
        exit 77
    fi
done

# xdotool takes a regular expression: the title's own characters stand for
# themselves.
pattern="^$(printf '%s' "$title" | sed 's/[][\\.*^$()+?{}|]/\\&/g')\$"

xvfb-run -a sh -c '
    label=$1 title=$2 pattern=$3
    shift 3
    # The window goes to this X server, whatever platform the caller names.
    QT_QPA_PLATFORM=xcb "$@" & pid=$!
    window=""
    for _ in $(seq 1 100); do
        window=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1)
        [ -n "$window" ] && break
        sleep 0.1
    done
    if [ -z "$window" ]; then
        echo "$label: no visible window titled \"$title\""
        kill "$pid"
        exit 1
    fi
    echo "$label: window $window titled \"$(xdotool getwindowname "$window")\""
    xdotool windowfocus --sync "$window"
    xdotool key Escape
    wait "$pid"
    status=$?
    echo "$label: exit code $status"
    exit "$status"
' window_escape "$label" "$title" "$pattern" "$@"
