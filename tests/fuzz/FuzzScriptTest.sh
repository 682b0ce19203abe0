#!/bin/sh
# SPDX-License-Identifier: MIT
# scripts/fuzz.sh knows every fuzz target of the build by the name ctest runs
# its corpus under, finds that corpus, and refuses clearly, before building or
# copying anything, a target it does not know or a corpus that is not there.
# Usage: FuzzScriptTest.sh SOURCE-DIR BUILD-DIR
set -u
source_dir=$1
build=$2
script=$source_dir/scripts/fuzz.sh
status=0
check() {
    echo "FAILED: $*" >&2
    status=1
}

names=$(ctest --test-dir "$build" -N | sed -n 's/^ *Test *#[0-9]*: \(.*\)_corpus$/\1/p' | sort)
[ -n "$names" ] || check "ctest lists no corpus test"
listed=$(sh "$script" --build "$build" --list | cut -f 1 | sort)
[ "$listed" = "$names" ] || check "fuzz.sh lists '$listed', ctest runs '$names'"

for name in $names; do
    corpus=$(sh "$script" --build "$build" --corpus "$name") || check "$name: no corpus"
    expected=$(sh "$script" --build "$build" --list | awk -F '\t' -v t="$name" '$1 == t { print $2 }')
    [ "$corpus" = "$expected" ] && [ -d "$corpus" ] || check "$name: corpus '$corpus'"
done

out=$(sh "$script" --build "$build" no_such_target 1 2>&1) && check "an unknown target was accepted"
echo "$out" | grep -q "unknown fuzz target 'no_such_target'" || check "unknown target: '$out'"

fake=$(mktemp -d)
trap 'rm -rf "$fake"' EXIT
mkdir "$fake/empty"
printf 'ghost\t%s\nhollow\t%s\n' "$fake/missing" "$fake/empty" > "$fake/fuzz-targets.txt"
out=$(sh "$script" --build "$fake" ghost 1 2>&1) && check "a missing corpus was accepted"
echo "$out" | grep -q "is not a folder" || check "missing corpus: '$out'"
out=$(sh "$script" --build "$fake" hollow 1 2>&1) && check "an empty corpus was accepted"
echo "$out" | grep -q "is empty" || check "empty corpus: '$out'"
[ "$(ls -A "$fake")" = "$(printf 'empty\nfuzz-targets.txt')" ] || check "something was written: $(ls -A "$fake")"

out=$(sh "$script" --build "$fake/none" --list 2>&1) && check "a folder without targets was accepted"
echo "$out" | grep -q "fuzz-targets.txt not found" || check "no build folder: '$out'"
exit $status
