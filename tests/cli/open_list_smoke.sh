#!/bin/sh
# `kalidor LIST.pl` as a file manager's "Open With" runs it: the real program,
# in an X server, must show its window titled with the list's name, quit on a
# real Escape key press with exit code 0, and leave the list first in the
# recent lists. Needs xvfb-run and xdotool.
# Usage: open_list_smoke.sh <kalidor executable> <expected title without the list>
set -u
exe=$1
title=$2

for tool in xvfb-run xdotool; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "open-list smoke: $tool is missing (scripts/setup.sh --all installs it)"
        exit 77
    fi
done

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
mkdir "$folder/config"
# One photo, x.png, that is not there: the list still opens, with its title.
printf '\005\000\000\000x.png\100\100\100\000\000\000\000\000' > "$folder/summer.pl"

# A relative path, as a shell passes it: the program makes it whole.
cd "$folder" && XDG_CONFIG_HOME=$folder/config xvfb-run -a sh -c '
    exe=$1 title=$2
    "$exe" summer.pl & pid=$!
    window=""
    for _ in $(seq 1 100); do
        window=$(xdotool search --onlyvisible --name "^$title \\(summer\\)\$" 2>/dev/null | head -n 1)
        [ -n "$window" ] && break
        sleep 0.1
    done
    if [ -z "$window" ]; then
        echo "open-list smoke: no visible window titled \"$title (summer)\""
        kill "$pid"
        exit 1
    fi
    echo "open-list smoke: window titled \"$(xdotool getwindowname "$window")\""
    xdotool windowfocus --sync "$window"
    xdotool key Escape
    wait "$pid"
    status=$?
    echo "open-list smoke: exit code $status"
    exit "$status"
' smoke "$exe" "$title" || exit 1

settings=$folder/config/Kalidor/Kalidor.conf
if ! grep -qx "File_0=$folder/summer.pl" "$settings" 2>/dev/null; then
    echo "open-list smoke: $folder/summer.pl is not the first recent list in $settings"
    cat "$settings" 2>/dev/null
    exit 1
fi
echo "open-list smoke: first recent list written"
