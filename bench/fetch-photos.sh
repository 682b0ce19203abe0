#!/bin/sh
# SPDX-License-Identifier: MIT
# Fetches the real photographs the benchmarks use: Debian's mate-backgrounds
# (nature and abstract JPEGs), gnome-backgrounds (lossy WebPs of 4096 x 4096)
# and python3-skimage (its data photographs),
# unpacked into DEST, never into the source tree. Prints one absolute path a
# line. Packages already unpacked in DEST are not fetched again.
#   sh bench/fetch-photos.sh DEST
set -eu

if [ $# -ne 1 ]; then
    echo "usage: sh bench/fetch-photos.sh DEST" >&2
    exit 2
fi
mkdir -p "$1"
dest=$(cd "$1" && pwd)

for package in mate-backgrounds gnome-backgrounds python3-skimage; do
    if [ ! -f "$dest/$package.unpacked" ]; then
        (cd "$dest" && apt-get download -q "$package" >&2)
        dpkg-deb -x "$dest/${package}"_*.deb "$dest/root"
        rm -f "$dest/${package}"_*.deb
        touch "$dest/$package.unpacked"
    fi
done

mate="$dest/root/usr/share/backgrounds/mate"
skimage="$dest/root/usr/lib/python3/dist-packages/skimage/data"
{
    ls "$mate"/nature/*.jpg "$mate"/abstract/*.jpg "$dest"/root/usr/share/backgrounds/gnome/*.webp
    for photo in astronaut.png camera.png chelsea.png coffee.png coins.png moon.png \
                 motorcycle_left.png motorcycle_right.png brick.png grass.png gravel.png \
                 hubble_deep_field.jpg retina.jpg rocket.jpg; do
        echo "$skimage/$photo"
    done
} | while read -r photo; do
    [ -f "$photo" ] && echo "$photo"
done
