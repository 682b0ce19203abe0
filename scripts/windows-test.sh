#!/bin/sh
# SPDX-License-Identifier: MIT
# Tests the Windows build under Wine, after sh scripts/windows.sh and the Linux
# build in build/ (scripts/test.sh runs all three):
# 1. the core's GoogleTest suites, cross-built, run by ctest through Wine;
# 2. kalidor.com from the zip: --generate gives the Linux build's image byte for
#    byte (photo names with non-ASCII letters, the list in UTF-8 and in the
#    ANSI code page, twice to the same file; a folder with the framing
#    option), --info on a good and a damaged image;
# 3. kalidor.exe's window with a list argument, under Xvfb, and its Console
#    view, their screenshots in build-win64/screenshots/;
# 4. the installer run silently, the installed program run, the uninstaller.
# One Wine prefix, made new, serves the whole run, which has a home, XDG
# folders and a temporary folder of its own under build-win64/wine-home
# (tests/support/own_folders.sh), so that Wine's menu entries and caches stay
# out of the user's home; each core test has its own besides.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
out=$root/build-win64
jobs=${KALIDOR_WIN64_JOBS:-$(nproc 2>/dev/null || echo 2)}
version=$(sed -n 's/^project(Kalidor VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
linux_exe=$root/build/bin/kalidor
triple=x86_64-w64-mingw32

say() { echo "windows-test: $*"; }
failures=0
check() { # check description command...: runs the command, counts a failure
    what=$1
    shift
    if "$@"; then say "ok: $what"; else say "FAILED: $what"; failures=$((failures + 1)); fi
}
fail() { echo "windows-test: error: $*" >&2; exit 1; }

[ -x "$linux_exe" ] || fail "$linux_exe is missing: build the Linux program first"
[ -f "$out/Kalidor-$version-win64.zip" ] || fail "the zip is missing: run sh scripts/windows.sh first"
for tool in wine wineserver xvfb-run xdotool xwd xwdtopnm pnmtopng pngtopnm ppmhist ppmtojpeg unzip; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing: run sh scripts/setup.sh --all"
done

# One X server for the whole run: Wine's desktop process, started with the
# prefix, serves every window after it, so it must see the display too.
if [ -z "${KALIDOR_WINE_XVFB:-}" ]; then
    KALIDOR_WINE_XVFB=1 exec sh tests/support/own_folders.sh "$out/wine-home" \
        xvfb-run -a -s "-screen 0 1024x768x24" sh "$0" "$@"
fi

export WINEPREFIX="$out/wine"
export WINEDEBUG=-all
export WINEARCH=win64
# No offers to install Mono or Gecko.
export WINEDLLOVERRIDES="mscoree,mshtml="
wineserver -k 2>/dev/null || true
rm -rf "$WINEPREFIX"
say "new Wine prefix $WINEPREFIX"
# The prefix is complete only once every process of its set-up has ended.
wineboot -i >/dev/null 2>&1 || fail "wineboot could not make the prefix"
wineserver -w
# A program that crashes ends at once instead of waiting in Wine's debugger.
wine reg delete 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /f >/dev/null 2>&1 ||
    fail "could not turn Wine's debugger off"
wineserver -w
# Then one server for every Wine process of the run, each started quicker.
wineserver -p || fail "wineserver could not start"
trap 'wineserver -k 2>/dev/null || true' EXIT

# --- 1. the core's tests ---------------------------------------------------------
prefix=$(sed -n 's/^KALIDOR_WIN64_PREFIX:[A-Z]*=//p' "$out/build/CMakeCache.txt")
mingw_runtime=$(dirname "$($triple-g++-posix -print-file-name=libstdc++-6.dll)")
export WINEPATH="Z:$(echo "$prefix/bin" | tr / '\\');Z:$(echo "$mingw_runtime" | tr / '\\');Z:$(echo "/usr/$triple/lib" | tr / '\\')"
say "the core's tests under Wine"
rm -f "$out/core-tests.xml"
# Wine's first program in the prefix starts its services.
wine "$out/build/bin/cartridge_tests.exe" --gtest_list_tests >/dev/null 2>&1 || true
# A test whose Wine process ends before the test prints a line (seen about
# once in a few whole runs on a loaded machine, never in the same test) runs
# once more; one that fails twice fails.
if (cd "$out/build" && ctest -j "$jobs" --timeout 600 --repeat until-pass:2 --output-on-failure --output-junit "$out/core-tests.xml" \
        >"$out/core-tests.log" 2>&1); then
    core_ok=1
else
    core_ok=""
fi
tail -n 25 "$out/core-tests.log"
# ctest's JUnit file: the counts, and each skipped test's message.
count() { sed -n "s/^[[:space:]]*$1=\"\([0-9]*\)\".*/\1/p" "$out/core-tests.xml" | head -n 1; }
[ -f "$out/core-tests.xml" ] || fail "ctest wrote no results (log: $out/core-tests.log)"
run=$(count tests)
failed=$(count failures)
skipped=$(count skipped)
say "core tests under Wine: $run run, $((run - failed - skipped)) passed, $failed failed, $skipped skipped"
say "reasons for the skips:"
grep -o 'Windows has no [^<&]*\|Windows cannot [^<&]*\|this build has no [^<&]*' "$out/core-tests.xml" |
    sort | uniq -c | sort -rn || true
[ -n "$core_ok" ] || { say "FAILED: the core's tests (log: $out/core-tests.log)"; failures=$((failures + 1)); }
unset WINEPATH

# --- 2. the command line from the zip ------------------------------------------------
work=$out/wine-test
rm -rf "$work"
mkdir -p "$work/photos"
unzip -q "$out/Kalidor-$version-win64.zip" -d "$work"
exe_dir=$work/Kalidor-$version-win64
# Photos made here: a PNG and a JPEG whose names are not ASCII.
{ echo "P3 48 32 255"; i=0; while [ $i -lt 1536 ]; do
      echo "$((i % 48 * 5)) $((i / 48 * 8)) $((255 - i % 48 * 5))"; i=$((i + 1)); done; } > "$work/photo.ppm"
pnmtopng "$work/photo.ppm" > "$work/photos/Été.png" 2>/dev/null
ppmtojpeg "$work/photo.ppm" > "$work/photos/Noël à Zürich.jpg" 2>/dev/null
touch -d 2024-06-01T12:00:00Z "$work/photos/"*
# list_record path: one record, the path's bytes as given, a grey background.
list_record() {
    n=$(printf '%s' "$1" | wc -c)
    printf "\\$(printf %03o $((n % 256)))\\$(printf %03o $((n / 256)))\\000\\000"
    printf '%s' "$1"
    printf '\100\100\100\000'
}
{ list_record "Été.png"; list_record "Noël à Zürich.jpg"; printf '\000\000\000\000'; } > "$work/photos/album.pl"
# The same list as a Windows program writes it, in the ANSI code page (1252).
{ list_record "$(printf '\311t\351.png')"; list_record "$(printf 'No\353l \340 Z\374rich.jpg')"
  printf '\000\000\000\000'; } > "$work/photos/ansi.pl"

(cd "$work/photos" && "$linux_exe" --language en --generate album.pl --output linux.gba >"$work/linux-generate.log" 2>&1) ||
    fail "the Linux build's --generate failed: $(cat "$work/linux-generate.log")"
win() { (cd "$work/photos" && wine "$exe_dir/kalidor.com" "$@"); }
generate() { win --language en --generate "$1" --output "$2" >"$work/generate-$1.log" 2>&1; }
same_image() { cmp -s "$work/photos/linux.gba" "$work/photos/$1"; }
check "--generate from a UTF-8 list" generate album.pl windows.gba
check "the Windows image is the Linux image, byte for byte" same_image windows.gba
check "a second --generate replaces the same file" generate album.pl windows.gba
check "the replaced image is still the Linux image" same_image windows.gba
# Arguments reach the program whole, with letters beyond ASCII and beyond the
# ANSI code page (1252 has no Greek, nor Polish Ł).
cp "$work/photos/album.pl" "$work/photos/Ωμέγα Łódź.pl"
check "--generate of a list named beyond the ANSI code page" generate "Ωμέγα Łódź.pl" "Łódź.gba"
check "that list's image is the Linux image" same_image "Łódź.gba"
check "--generate from an ANSI code page list" generate ansi.pl ansi.gba
check "the ANSI list's image is the Linux image" same_image ansi.gba
# A folder given instead of a list: its pictures and its sub-folders' in the
# same order as on Linux, framed by the options.
mkdir -p "$work/folder/Été 2024"
cp -p "$work/photos/Été.png" "$work/folder/"
cp -p "$work/photos/Noël à Zürich.jpg" "$work/folder/Été 2024/"
(cd "$work" && "$linux_exe" --language en --generate folder --fill --output linux-folder.gba \
    >"$work/linux-folder.log" 2>&1) || fail "the Linux build's --generate of a folder failed: $(cat "$work/linux-folder.log")"
generate_folder() {
    (cd "$work" && wine "$exe_dir/kalidor.com" --language en --generate folder --fill --output windows-folder.gba) \
        >"$work/generate-folder.log" 2>&1
}
check "--generate from a folder, each photo filling the screen" generate_folder
check "the folder's image is the Linux image" cmp -s "$work/linux-folder.gba" "$work/windows-folder.gba"

info() { win --info "$1" >"$work/info-$1.log" 2>&1; }
check "--info on a good image" info windows.gba
check "--info names the photos" grep -q "Z.*rich" "$work/info-windows.gba.log"
head -c 30000 "$work/photos/windows.gba" > "$work/photos/damaged.gba"
damaged_refused() { ! info damaged.gba && [ -s "$work/info-damaged.gba.log" ]; }
check "--info refuses a damaged image with a message" damaged_refused
check "--help prints in the console program" sh -c "cd '$work' && wine '$exe_dir/kalidor.com' --help | grep -q -- --generate"

# --- 3. the window ---------------------------------------------------------------------
mkdir -p "$out/screenshots"
screenshot=$out/screenshots/kalidor-wine-window.png
rm -f "$screenshot"
# Starts the window on album.pl: $pid the program, $window its X window.
open_album() {
    (cd "$work/photos" && exec wine "$exe_dir/kalidor.exe" album.pl) & pid=$!
    window=""
    for _ in $(seq 1 300); do
        window=$(xdotool search --onlyvisible --name '^Kalidor.*\(album\)$' 2>/dev/null | head -n 1)
        [ -n "$window" ] && break
        sleep 0.2
    done
    [ -n "$window" ] || { echo "no window titled Kalidor ... (album)"; kill $pid; return 1; }
}
window() {
    open_album || return 1
    echo "window: $(xdotool getwindowname "$window")"
    # The pictures load on worker threads after the window shows.
    sleep 3
    xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng > "$screenshot"
    # Escape closes the window, which writes the settings; on a loaded machine
    # the key can come before the window takes it, so it is sent again every
    # 5 s for a minute before the program is stopped.
    for i in $(seq 0 299); do
        kill -0 $pid 2>/dev/null || break
        [ $((i % 25)) -eq 0 ] && xdotool windowfocus --sync "$window" key Escape 2>/dev/null
        sleep 0.2
    done
    kill -0 $pid 2>/dev/null && echo "the window did not close on Escape"
    kill $pid 2>/dev/null
    wait $pid
}
window_ok() { window >"$work/window.log" 2>&1; }
check "the window opens the list given as its argument" window_ok
cat "$work/window.log"
check "a screenshot of the window" test -s "$screenshot"
# The Console view (F5) runs the viewer's own code on a thread of the program:
# its screen shows the photo, many colours rather than one.
console_shot=$out/screenshots/kalidor-wine-console.png
rm -f "$console_shot"
console_view() {
    open_album || return 1
    sleep 2
    xdotool windowfocus --sync "$window" key F5
    console=""
    for _ in $(seq 1 100); do
        console=$(xdotool search --onlyvisible --name '^Console: album$' 2>/dev/null | head -n 1)
        [ -n "$console" ] && break
        sleep 0.2
    done
    [ -n "$console" ] || { echo "no window titled Console: album"; kill $pid; return 1; }
    sleep 3
    kill -0 $pid || { echo "the program ended with the Console view open"; return 1; }
    xwd -id "$console" -silent | xwdtopnm 2>/dev/null | pnmtopng > "$console_shot"
    colours=$(pngtopnm "$console_shot" | ppmhist -noheader | wc -l)
    echo "console view: $colours colours"
    kill $pid 2>/dev/null
    wait $pid
    [ "$colours" -gt 16 ]
}
console_ok() { console_view >"$work/console.log" 2>&1; }
check "the Console view runs the viewer and shows the photo" console_ok
cat "$work/console.log"
settings_in_registry() {
    wine reg query 'HKCU\Software\Kalidor\MRU' /v File_0 2>/dev/null | grep -q 'album\.pl' &&
        wine reg query 'HKCU\Software\Kalidor\Preferences' /v Language >/dev/null 2>&1
}
check "the settings in the registry, the list first in the recent lists" settings_in_registry

# --- 4. the installer ----------------------------------------------------------------
install_dir='C:\Kalidor-test'
installed=$WINEPREFIX/drive_c/Kalidor-test
installer() { wine "$out/Kalidor-$version-setup.exe" /S "/D=$install_dir"; }
check "the installer runs silently" installer
check "the installed program runs" sh -c "wine '$installed/kalidor.com' --version | grep -q '$version'"
check "the Start menu entry" test -f "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Kalidor.lnk"
check "offered in .pl files' Open With list" sh -c \
    "wine reg query 'HKLM\\Software\\Classes\\.pl\\OpenWithList\\kalidor.exe' >/dev/null 2>&1"
no_default() { ! wine reg query 'HKLM\Software\Classes\.pl' /ve 2>/dev/null | grep -qi kalidor; }
check "without taking .pl files' default" no_default
# _?= runs the uninstaller in place, so that it returns once done (it then
# leaves itself behind).
uninstall() {
    wine "$installed/uninstall.exe" /S "_?=$install_dir" && [ ! -e "$installed/kalidor.exe" ] &&
        [ ! -e "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Kalidor.lnk" ] &&
        ! wine reg query 'HKLM\Software\Classes\.pl\OpenWithList\kalidor.exe' >/dev/null 2>&1
}
check "the uninstaller removes the program" uninstall

if [ "$failures" -ne 0 ]; then
    say "$failures checks failed"
    exit 1
fi
say "all checks passed"
