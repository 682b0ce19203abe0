#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the Windows program on this Linux machine:
#   sh scripts/windows.sh
# 1. the libraries, from Debian's source packages, into a cache outside the
#    checkout (scripts/windows-libraries.sh);
# 2. Kalidor with cmake/mingw-w64-x86_64.cmake (the preset win64), in
#    build-win64/build;
# 3. build-win64/Kalidor-<version>-win64.zip and the installer
#    build-win64/Kalidor-<version>-setup.exe.
# KALIDOR_WIN64_JOBS sets the build's parallel jobs (all cores by default).
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
triple=x86_64-w64-mingw32
jobs=${KALIDOR_WIN64_JOBS:-$(nproc 2>/dev/null || echo 2)}
out=$root/build-win64
toolchain=$root/cmake/mingw-w64-x86_64.cmake
version=$(sed -n 's/^project(Kalidor VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

say() { echo "windows.sh: $*"; }
fail() { echo "windows.sh: error: $*" >&2; exit 1; }

for tool in $triple-objdump makensis zip; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing: run sh scripts/setup.sh --all"
done

. "$root/scripts/windows-libraries.sh"

# --- Kalidor --------------------------------------------------------------------
start=$(date +%s)
mkdir -p "$out"
say "building Kalidor $version"
# A build tree made against other libraries starts afresh: it keeps their paths.
fresh=""
if [ "$(cat "$out/build/libraries" 2>/dev/null)" != "$prefix" ]; then
    fresh=--fresh
fi
cmake --preset win64 $fresh -S "$root" >"$out/configure.log" 2>&1 ||
    { tail -40 "$out/configure.log" >&2; fail "configuring Kalidor failed (log: $out/configure.log)"; }
echo "$prefix" > "$out/build/libraries"
cmake --build "$out/build" -j "$jobs" >"$out/build.log" 2>&1 ||
    { grep -B2 -A12 -m3 'error\|FAILED' "$out/build.log" >&2; fail "building Kalidor failed (log: $out/build.log)"; }

# --- the folder the zip and the installer hold -------------------------------------
name=Kalidor-$version-win64
stage=$out/stage/$name
rm -rf "$out/stage"
cmake --install "$out/build" --strip --prefix "$out/stage/install" >"$out/install.log" 2>&1 ||
    { cat "$out/install.log" >&2; fail "installing Kalidor into the stage failed"; }
mkdir -p "$stage/platforms" "$stage/imageformats" "$stage/styles" "$stage/translations" "$stage/licenses"
cp "$out/stage/install/bin/"* "$stage/"
rm -rf "$out/stage/install"
cp "$prefix/plugins/platforms/qwindows.dll" "$stage/platforms/"
cp "$prefix/plugins/imageformats/"*.dll "$stage/imageformats/"
cp "$prefix/plugins/styles/"*.dll "$stage/styles/" 2>/dev/null || rmdir "$stage/styles"
# Qt's own texts in the languages the program speaks.
cp /usr/share/qt6/translations/qtbase_fr.qm "$stage/translations/" ||
    fail "Qt's French translations are missing: run sh scripts/setup.sh --all"
printf '[Paths]\nPrefix = .\nPlugins = .\nTranslations = translations\n' > "$stage/qt.conf"

# The DLLs the program and its plugins load, found by walking their imports.
mingw_dirs="$(dirname "$($triple-g++-posix -print-file-name=libstdc++-6.dll)") /usr/$triple/lib"
pending=$(find "$stage" -name '*.exe' -o -name '*.com' -o -name '*.dll')
while [ -n "$pending" ]; do
    next=""
    for binary in $pending; do
        for dll in $($triple-objdump -p "$binary" | sed -n 's/^\tDLL Name: //p'); do
            [ -n "$(find "$stage" -maxdepth 1 -iname "$dll")" ] && continue
            found=$(find "$prefix/bin" $mingw_dirs -maxdepth 1 -iname "$dll" 2>/dev/null | head -1)
            [ -n "$found" ] || continue # a DLL of Windows itself
            cp "$found" "$stage/"
            next="$next $stage/$(basename "$found")"
        done
    done
    pending=$next
done

# What the bundled libraries ask to travel with them.
cp "$prefix/Qt-LGPL-3.0.txt" "$stage/licenses/Qt-LGPL-3.0.txt"
for p in $packages; do
    cp "$prefix/licenses/$p.copyright" "$stage/licenses/$p.txt"
done
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/licenses/mingw-gcc-runtime.txt"
cp /usr/share/doc/mingw-w64-common/copyright "$stage/licenses/mingw-w64-winpthreads.txt"
cp "$root/LICENSE" "$stage/licenses/Kalidor.txt"
qt_version=$(echo "$versions" | tr ' ' '\n' | sed -n 's/^qt6-base_\(.*\)\.dsc$/\1/p')
sed -e "s/@VERSION@/$version/g" -e "s/@QT_VERSION@/$qt_version/g" \
    "$root/packaging/windows/README.txt.in" | sed 's/$/\r/' > "$stage/README.txt"

# --- the zip and the installer -----------------------------------------------------
zip_file=$out/$name.zip
rm -f "$zip_file"
(cd "$out/stage" && zip -q -r -X "$zip_file" "$name")
lists=$out/stage/nsis
mkdir -p "$lists"
(cd "$stage" && find . -type d | sed -e 's|^\./\{0,1\}||' | sort) | while read -r d; do
    echo "SetOutPath \"\$INSTDIR${d:+\\}$(echo "$d" | tr / '\\')\""
    (cd "$stage/${d:-.}" && find . -maxdepth 1 -type f | sort | sed "s|^\./||") | while read -r f; do
        echo "File \"$stage/${d:+$d/}$f\""
    done
done > "$lists/files.nsh"
(cd "$stage" && find . -type f | sed 's|^\./||' | sort) | while read -r f; do
    echo "Delete \"\$INSTDIR\\$(echo "$f" | tr / '\\')\""
done > "$lists/unfiles.nsh"
(cd "$stage" && find . -mindepth 1 -type d | sed 's|^\./||' | sort -r) | while read -r d; do
    echo "RMDir \"\$INSTDIR\\$(echo "$d" | tr / '\\')\""
done >> "$lists/unfiles.nsh"
setup=$out/Kalidor-$version-setup.exe
makensis -V2 -DVERSION="$version" -DLISTS="$lists" -DOUTFILE="$setup" \
    "$root/packaging/windows/kalidor.nsi" >"$out/nsis.log" 2>&1 ||
    { cat "$out/nsis.log" >&2; fail "makensis failed"; }
say "Kalidor built in $(($(date +%s) - start)) s: $zip_file, $setup"
