#!/bin/sh
# SPDX-License-Identifier: MIT
# tests/support/own_folders.sh gives each run new folders of its own under
# its base, removes them after the run and those of a killed run at the next,
# and passes the command's exit status on; and every test of BUILD runs
# through it, so that a test added without it fails here.
# Usage: own_folders_test.sh LAUNCHER [BUILD]
set -u
launcher=$1
build=${2:-}
status=0
check() {
    echo "FAILED: $*" >&2
    status=1
}

base=$(mktemp -d)
trap 'rm -rf "$base"' EXIT
# probe: what a test sees, one variable a line, and what it finds there.
probe='for v in HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_RUNTIME_DIR TMPDIR; do
           eval "d=\$$v"; echo "$v=$d"
           [ -d "$d" ] && [ -w "$d" ] || echo "missing: $v"
           [ -z "$(ls -A "$d" | grep -v "^\.\(config\|local\|cache\)$")" ] || echo "not empty: $v"
       done
       echo "runtime mode $(stat -c %a "$XDG_RUNTIME_DIR")"
       echo left > "$TMPDIR/left" && echo left > "$XDG_CONFIG_HOME/QtProject.conf"'
first=$(sh "$launcher" "$base" sh -c "$probe") || check "the probe failed: $first"
second=$(sh "$launcher" "$base" sh -c "$probe") || check "the probe failed: $second"

for v in HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_RUNTIME_DIR TMPDIR; do
    dir=$(echo "$first" | sed -n "s/^$v=//p")
    case $dir in
        "$base"/*) ;;
        *) check "$v is '$dir', not under $base" ;;
    esac
    [ "$dir" != "$(echo "$second" | sed -n "s/^$v=//p")" ] || check "$v is the same folder in two runs"
done
printf '%s\n%s\n' "$first" "$second" | grep -E "^(missing|not empty):" && check "folders not made new"
echo "$first" | grep -qx "runtime mode 700" || check "XDG_RUNTIME_DIR: $(echo "$first" | grep mode)"
[ -z "$(ls -A "$base")" ] || check "left after the runs: $(ls -A "$base")"

sh "$launcher" "$base" sh -c 'exit 7'
[ $? -eq 7 ] || check "the exit status is not passed on"

# A run killed before it could clean up, by a process that is gone.
sh -c 'exit 0' & gone=$!
wait $gone
mkdir -p "$base/run-$gone/tmp"
sh "$launcher" "$base" true
[ ! -e "$base/run-$gone" ] || check "a killed run's folders stay"

if [ -n "$build" ]; then
    list=$(ctest --test-dir "$build" -N -V) || check "ctest cannot list the tests of $build"
    total=$(echo "$list" | grep -c '^[0-9]*: Test command: ')
    outside=$(echo "$list" | awk -v launcher="\"$launcher\"" '
        /^[0-9]+: Test command: / { n = $1; sub(/:$/, "", n); if ($5 != launcher) bad[n] = 1 }
        /^ *Test +#[0-9]+: / { n = $2; gsub(/[#:]/, "", n); if (n in bad) print "  " $3 }')
    [ "$total" -gt 0 ] || check "ctest lists no test in $build"
    [ -z "$outside" ] || check "tests run without $launcher:
$outside"
    echo "$total tests listed, $(echo "$outside" | grep -c .) outside the launcher"
fi
exit $status
