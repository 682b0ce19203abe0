#!/bin/sh
# SPDX-License-Identifier: MIT
# `kalidor LIST.pl` as a file manager's "Open With" runs it: the real program,
# in an X server, must show its window titled with the list's name, quit on a
# real Escape key press with exit code 0, and leave the list first in the
# recent lists. Needs xvfb-run and xdotool.
# Usage: open_list_smoke.sh <kalidor executable> <expected title without the list>
set -u
exe=$1
title=$2

escape=$(cd "$(dirname "$0")/../support" && pwd)/window_escape.sh
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
mkdir "$folder/config"
# One photo, x.png, that is not there: the list still opens, with its title.
printf '\005\000\000\000x.png\100\100\100\000\000\000\000\000' > "$folder/summer.pl"

# A relative path, as a shell passes it: the program makes it whole.
cd "$folder" && XDG_CONFIG_HOME=$folder/config sh "$escape" "open-list smoke" "$title (summer)" "$exe" summer.pl
status=$?
[ "$status" -eq 0 ] || exit "$status"

settings=$folder/config/Kalidor/Kalidor.conf
if ! grep -qx "File_0=$folder/summer.pl" "$settings" 2>/dev/null; then
    echo "open-list smoke: $folder/summer.pl is not the first recent list in $settings"
    cat "$settings" 2>/dev/null
    exit 1
fi
echo "open-list smoke: first recent list written"
