# The libraries of the Windows build, sourced by scripts/windows.sh (which
# sets root, triple, jobs and toolchain): zlib, libjpeg-turbo, libpng, libwebp,
# libtiff, GoogleTest, Qt base (Core, Gui, Widgets, Test, the windows platform
# plugin) and Qt's image formats (TIFF, WebP, TGA and others) cross-built for
# x86_64-w64-mingw32 from Debian's source packages, into a cache outside the
# checkout named after the source versions, this file and the toolchain file,
# so that a second run only builds Kalidor. Sets
# prefix (exported as KALIDOR_WIN64_PREFIX), versions and packages.
# The sources come through a sources list of this script's own, made from the
# machine's Debian sources with their security updates, with its own apt state:
# the machine's apt configuration is never changed.
cache_root=${XDG_CACHE_HOME:-$HOME/.cache}/kalidor-win64

# retry command...: up to four tries, for what goes over the network.
retry() {
    tries=1
    until "$@"; do
        [ "$tries" -ge 4 ] && { echo "windows.sh: failed $tries times: $*" >&2; return 1; }
        say "try $tries failed, again in $((tries * 15)) s: $*"
        sleep $((tries * 15))
        tries=$((tries + 1))
    done
}

# Windows' tablet headers, which Debian's repacked Qt source leaves out; Wine's
# copies (LGPL-2.1) come with Debian's libwine-dev.
wintab_dir=/usr/include/wine/wine/windows
for tool in $triple-gcc-posix $triple-g++-posix nasm cmake ninja dpkg-source apt-get sha256sum; do
    command -v "$tool" >/dev/null 2>&1 ||
        fail "$tool is missing: run sh scripts/setup.sh --all"
done
[ -f $wintab_dir/wintab.h ] && [ -f $wintab_dir/pktdef.h ] ||
    fail "$wintab_dir/wintab.h is missing: run sh scripts/setup.sh --all (libwine-dev)"
[ -d /usr/src/googletest ] || fail "/usr/src/googletest is missing: run sh scripts/setup.sh --all"

# --- apt of our own -----------------------------------------------------------
apt_dir=$cache_root/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts" \
         "$apt_dir/prefs"
# The Debian suites the machine installs from, as apt itself reports them
# (one-line and deb822 sources alike), as source lines, with the security
# suite added when the machine lacks it.
apt-cache policy | awk '
    /^ *[0-9]+ [a-z]+:\/\// { uri = $2; split($3, sc, "/"); next }
    uri != "" && /o=Debian/ { key = uri " " sc[1] " " sc[2]; if (!(key in seen)) { seen[key] = 1; print key } }
    { uri = "" }' > "$apt_dir/suites.tmp"
[ -s "$apt_dir/suites.tmp" ] || fail "apt-cache policy names no Debian suite: check this machine's apt sources"
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
{
    awk -v key="$keyring" '{
        opt = (system("test -f " key) == 0) ? " [signed-by=" key "]" : ""
        print "deb-src" opt " " $1 " " $2 " " $3
        codename = $2; sub(/-.*/, "", codename)
        if ($2 ~ /-security$/) security = 1
        if ($2 == codename && base == "") { base = $1; comp = $3; main = codename; mopt = opt }
    } END {
        if (!security && base != "") {
            sub(/\/debian\/?$/, "/debian-security", base)
            print "deb-src" mopt " " base " " main "-security " comp
        }
    }' "$apt_dir/suites.tmp"
} > "$apt_dir/sources.list"
rm -f "$apt_dir/suites.tmp"

# run_apt tool arguments...: apt-get or apt-cache with the state above.
run_apt() {
    tool=$1
    shift
    "$tool" -q \
        -o Dir::Etc::SourceList="$apt_dir/sources.list" \
        -o Dir::Etc::SourceParts="$apt_dir/parts" \
        -o Dir::Etc::Preferences="$apt_dir/prefs/none" \
        -o Dir::Etc::PreferencesParts="$apt_dir/prefs" \
        -o Dir::State::Lists="$apt_dir/lists" \
        -o Dir::Cache="$apt_dir/cache" \
        -o Debug::NoLocking=true \
        -o APT::Sandbox::User=root \
        "$@"
}

say "source lists (own apt state in $apt_dir)"
if ! retry run_apt apt-get update >"$apt_dir/update.log" 2>&1; then
    cat "$apt_dir/update.log" >&2
    ls "$apt_dir/lists/"*Sources* >/dev/null 2>&1 || fail "apt-get update of the source lists failed"
    say "apt-get update failed: the source lists of an earlier run are used"
fi

# The source packages, each at the newest version whose files can be had:
# a mirror may list a security update in its index and still lack its files.
# Downloads are kept in the cache and checked against their hashes.
packages="zlib libjpeg-turbo libpng1.6 libwebp tiff qt6-base qt6-imageformats"
downloads=$cache_root/downloads
mkdir -p "$downloads"
bases=$(awk '{ print $(NF - 2) " " $(NF - 1) }' "$apt_dir/sources.list")

# fetch_file uri name hash: the file into $downloads, from uri or from the
# same pool path of any other suite in the list. A 404 is final; other
# failures are tried again.
fetch_file() {
    [ -f "$downloads/$2" ] && echo "${3#SHA256:}  $downloads/$2" | sha256sum -c --status && return 0
    rel=${1#*/pool/}
    rel=${rel#updates/}
    tries=1
    while :; do
        transient=""
        for candidate in "$1" $(echo "$bases" | awk -v rel="$rel" '{
                print $1 ($2 ~ /-security$/ ? "/pool/updates/" : "/pool/") rel }'); do
            if /usr/lib/apt/apt-helper -o APT::Sandbox::User=root download-file \
                   "$candidate" "$downloads/$2.part" "$3" >"$downloads/fetch.log" 2>&1; then
                mv "$downloads/$2.part" "$downloads/$2"
                return 0
            fi
            grep -q ' 404 ' "$downloads/fetch.log" || transient=1
        done
        rm -f "$downloads/$2.part"
        [ -z "$transient" ] || [ "$tries" -ge 4 ] && return 1
        say "fetching $2 failed, again in $((tries * 15)) s"
        sleep $((tries * 15))
        tries=$((tries + 1))
    done
}

# fetch_source package: the newest version of package whose files all come;
# prints its .dsc name.
fetch_source() {
    all=$(run_apt apt-cache showsrc --only-source "$1" 2>/dev/null | awk '/^Version:/ { print $2 }' | sort -u)
    # Newest first, in dpkg's order.
    for v in $all; do
        newer=0
        for w in $all; do
            if dpkg --compare-versions "$w" gt "$v"; then newer=$((newer + 1)); fi
        done
        echo "$newer $v"
    done | sort -n | cut -d' ' -f2 > "$downloads/versions-$1"
    while read -r v; do
        run_apt apt-get source --print-uris "$1=$v" 2>/dev/null | sed -n "s/^'\([^']*\)' \([^ ]*\) [0-9]* \(.*\)$/\1 \2 \3/p" \
            > "$downloads/files-$1"
        [ -s "$downloads/files-$1" ] || continue
        ok=1
        while read -r uri name hash; do
            fetch_file "$uri" "$name" "$hash" || { ok=""; break; }
        done < "$downloads/files-$1"
        if [ -n "$ok" ]; then
            awk '$2 ~ /\.dsc$/ { print $2 }' "$downloads/files-$1"
            return 0
        fi
        echo "windows.sh: $1 $v cannot be fetched from this machine's mirrors; trying an older one" >&2
    done < "$downloads/versions-$1"
    return 1
}

versions=""
for p in $packages; do
    dsc=$(fetch_source "$p") || fail "no version of the source package $p could be fetched (see $downloads/fetch.log)"
    versions="$versions $dsc"
done
gtest_version=$(dpkg-query -W -f='${Version}' googletest)
wine_version=$(dpkg-query -W -f='${Version}' libwine-dev)
compiler=$($triple-g++-posix -dumpversion)
key=$(printf '%s\n' "$versions" "googletest $gtest_version" "libwine-dev $wine_version" \
          "mingw $compiler" | cat - "$root/scripts/windows-libraries.sh" "$toolchain" |
      sha256sum | cut -c1-16)
cache=$cache_root/$key
prefix=$cache/prefix
export KALIDOR_WIN64_PREFIX="$prefix"
say "libraries:$versions"
say "cache: $cache"

# --- the libraries ------------------------------------------------------------
# build_cmake name source-dir cmake-options...: configures, builds and installs
# one library into the prefix, once (a stamp marks it done).
build_cmake() {
    name=$1; source=$2; shift 2
    targets=""
    [ "$name" = zlib ] && targets="--target zlibstatic"
    [ -f "$cache/stamps/$name" ] && return 0
    say "building $name"
    rm -rf "$cache/build/$name"
    cmake -S "$source" -B "$cache/build/$name" -G Ninja -Wno-dev \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >"$cache/logs/$name.log" 2>&1 ||
        { tail -40 "$cache/logs/$name.log" >&2; fail "configuring $name failed (log: $cache/logs/$name.log)"; }
    cmake --build "$cache/build/$name" -j "$jobs" $targets >>"$cache/logs/$name.log" 2>&1 ||
        { tail -40 "$cache/logs/$name.log" >&2; fail "building $name failed (log: $cache/logs/$name.log)"; }
    if [ "$name" = zlib ]; then
        install_zlib "$source" "$cache/build/$name"
        touch "$cache/stamps/$name"
        return 0
    fi
    # An install has been seen to stop without a message; a second run ends it.
    cmake --install "$cache/build/$name" >>"$cache/logs/$name.log" 2>&1 ||
        cmake --install "$cache/build/$name" >>"$cache/logs/$name.log" 2>&1 ||
        { tail -40 "$cache/logs/$name.log" >&2; fail "installing $name failed (log: $cache/logs/$name.log)"; }
    touch "$cache/stamps/$name"
}

# install_zlib source build: the static library, its headers and pkg-config
# file, by hand: zlib's install rule wants the DLL too.
install_zlib() {
    mkdir -p "$prefix/lib/pkgconfig" "$prefix/include"
    cp "$1/zlib.h" "$2/zconf.h" "$prefix/include/"
    cp "$2/libzlibstatic.a" "$prefix/lib/libz.a"
    cp "$2/zlib.pc" "$prefix/lib/pkgconfig/"
}

# source_dir package: the unpacked Debian source of package.
source_dir() {
    echo "$cache/src/$1-source"
}

if [ ! -f "$prefix/.complete" ]; then
    start=$(date +%s)
    mkdir -p "$cache/src" "$cache/build" "$cache/stamps" "$cache/logs" "$prefix/include"
    for dsc in $versions; do
        p=${dsc%%_*}
        [ -d "$(source_dir "$p")" ] && continue
        say "unpacking $dsc"
        dpkg-source --no-check -x "$downloads/$dsc" "$cache/src/$p-source" >"$cache/logs/unpack-$p.log" 2>&1 ||
            { cat "$cache/logs/unpack-$p.log" >&2; fail "unpacking $dsc failed"; }
    done
    # Wine's wintab.h names its types with macros of Wine's own Windows
    # headers, and Qt's code with one of the original header: a wrapper of
    # ours gives them.
    mkdir -p "$prefix/include/wine"
    cp $wintab_dir/wintab.h "$prefix/include/wine/"
    cp $wintab_dir/pktdef.h "$prefix/include/"
    cat > "$prefix/include/wintab.h" <<'EOT'
/* Wine's wintab.h (LGPL-2.1, Debian's libwine-dev) with the macros it takes
   from Wine's own Windows headers, and API, which Qt's code uses. */
#pragma once
#include <windows.h>
#ifndef WINELIB_NAME_AW
#ifdef UNICODE
#define WINELIB_NAME_AW(name) name##W
#else
#define WINELIB_NAME_AW(name) name##A
#endif
#endif
#ifndef DECL_WINELIB_TYPE_AW
#define DECL_WINELIB_TYPE_AW(type) typedef WINELIB_NAME_AW(type) type;
#endif
#ifndef API
#define API WINAPI
#endif
#include "wine/wintab.h"
EOT

    # Static zlib: Debian's repacked source lacks the resource file of the DLL.
    build_cmake zlib "$(source_dir zlib)" -DKALIDOR_ZLIB_STATIC=ON
    build_cmake libjpeg-turbo "$(source_dir libjpeg-turbo)" \
        -DENABLE_SHARED=ON -DENABLE_STATIC=OFF -DWITH_TURBOJPEG=OFF \
        -DCMAKE_ASM_NASM_COMPILER=nasm
    build_cmake libpng "$(source_dir libpng1.6)" \
        -DPNG_SHARED=ON -DPNG_STATIC=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
        -DZLIB_ROOT="$prefix"
    build_cmake libwebp "$(source_dir libwebp)" -DBUILD_SHARED_LIBS=ON \
        -DWEBP_BUILD_ANIM_UTILS=OFF -DWEBP_BUILD_CWEBP=OFF -DWEBP_BUILD_DWEBP=OFF \
        -DWEBP_BUILD_GIF2WEBP=OFF -DWEBP_BUILD_IMG2WEBP=OFF -DWEBP_BUILD_VWEBP=OFF \
        -DWEBP_BUILD_WEBPINFO=OFF -DWEBP_BUILD_WEBPMUX=OFF -DWEBP_BUILD_EXTRAS=OFF
    # libtiff with the codecs built above only.
    build_cmake libtiff "$(source_dir tiff)" -DBUILD_SHARED_LIBS=ON \
        -Dtiff-tools=OFF -Dtiff-tests=OFF -Dtiff-contrib=OFF -Dtiff-docs=OFF -Dcxx=OFF \
        -Djbig=OFF -Dlerc=OFF -Dlzma=OFF -Dzstd=OFF -Dwebp=OFF -Dlibdeflate=OFF \
        -Djpeg=ON -Dzlib=ON -DZLIB_ROOT="$prefix"
    build_cmake googletest /usr/src/googletest -DBUILD_GMOCK=OFF -Dgtest_force_shared_crt=ON
    # Qt base: only what Kalidor uses. OpenGL off, or the dynamic OpenGL the
    # windows plugin otherwise picks fails without a driver; its own zlib,
    # libpng and libjpeg, so that it depends on nothing above. No JIT for
    # regular expressions: its stack is a thread_local of Qt6Core.dll, whose
    # destructor crashes at the end of a thread under mingw-w64 (a worker that
    # read a picture through Qt).
    build_cmake qtbase "$(source_dir qt6-base)" \
        -DCMAKE_CXX_FLAGS="-I$prefix/include" -DCMAKE_C_FLAGS="-DPCRE2_DISABLE_JIT" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
        -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF \
        -DFEATURE_dbus=OFF -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_xml=OFF \
        -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF \
        -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
        -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_freetype=OFF \
        -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF
    # Qt's TIFF and WebP readers on the libraries above, not on copies of
    # their own; its TGA, ICNS and WBMP readers come along. Global imported
    # targets: Qt's configure otherwise fails to make Threads::Threads global.
    build_cmake qtimageformats "$(source_dir qt6-imageformats)" \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
        -DFEATURE_system_tiff=ON -DFEATURE_system_webp=ON -DFEATURE_jasper=OFF -DFEATURE_mng=OFF \
        -DCMAKE_FIND_PACKAGE_TARGETS_GLOBAL=ON
    cp "$(source_dir qt6-base)/LICENSES/LGPL-3.0-only.txt" "$prefix/Qt-LGPL-3.0.txt" 2>/dev/null ||
        cp "$(source_dir qt6-base)/LICENSE.LGPL3" "$prefix/Qt-LGPL-3.0.txt"
    mkdir -p "$prefix/licenses"
    for p in $packages; do
        cp "$(source_dir "$p")/debian/copyright" "$prefix/licenses/$p.copyright"
    done
    echo "$versions" > "$prefix/.complete"
    # The sources and build trees are done with; the prefix is the cache.
    rm -rf "$cache/src" "$cache/build"
    say "libraries built in $(($(date +%s) - start)) s"
else
    say "libraries from the cache $prefix"
fi


# Cache folders of other versions or other scripts are done with.
for old in "$cache_root"/*/; do
    case "$old" in
        "$cache/" | "$apt_dir/" | "$downloads/") ;;
        *) [ -f "$old/prefix/.complete" ] || [ -d "$old/stamps" ] && rm -rf "$old" ;;
    esac
done

