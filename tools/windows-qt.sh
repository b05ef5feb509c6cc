#!/usr/bin/env bash
# Builds Qt 6 for 64-bit Windows from Debian's own qt6-base source package with mingw-w64, as
# shared DLLs, and installs it into a cache folder outside the repository:
#   ${KELVORE_CACHE:-$HOME/.cache/kelvore}/qt6-windows-<source version>
# A cache that is already complete is reused as it is. Prints the prefix on its last line.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cache=${KELVORE_CACHE:-$HOME/.cache/kelvore}

# The host's Qt (moc, rcc, uic and its CMake files) drives the cross-build.
"$root/tools/setup.sh"
"$root/tools/setup.sh" "$root/tools/debian-packages-windows.txt"

# The source must come from the archive apt already uses for the binary packages: its entries
# again as deb-src, whether they are one-line entries (sources.list, an installed system) or
# deb822 stanzas (*.sources, as in container images).
apt_dir=${KELVORE_APT_DIR:-/etc/apt}
deb_src_entries() { # FORMAT: list or sources
    local f
    if [ "$1" = list ]; then
        for f in "$apt_dir/sources.list" "$apt_dir"/sources.list.d/*.list; do
            [ -f "$f" ] && [ "${f##*/}" != kelvore-deb-src.list ] && sed -n 's/^deb[[:space:]]/deb-src /p' "$f"
        done
    else
        for f in "$apt_dir"/sources.list.d/*.sources; do
            [ -f "$f" ] && [ "${f##*/}" != kelvore-deb-src.sources ] &&
                sed -e 's/^Types:[[:space:]]*deb[[:space:]]*$/Types: deb-src/' "$f" && echo
        done
    fi
    return 0
}
if ! apt-get source --print-uris qt6-base >/dev/null 2>&1; then
    as_root=()
    [ "$(id -u)" -ne 0 ] && as_root=(sudo)
    for format in list sources; do
        entries=$(deb_src_entries "$format")
        if [ -n "$entries" ]; then
            printf '%s\n' "$entries" |
                "${as_root[@]}" tee "$apt_dir/sources.list.d/kelvore-deb-src.$format" >/dev/null
        fi
    done
    "${as_root[@]}" apt-get update
fi

version=$(apt-cache showsrc qt6-base | sed -n 's/^Version: //p' | sort -V | tail -n 1)
prefix=$cache/qt6-windows-$version
if [ -f "$prefix/.complete" ] && [ -f "$prefix/licenses/SOURCE.txt" ]; then
    echo "$prefix"
    exit 0
fi

work=$cache/qt6-windows-build-$version
mkdir -p "$work"
if [ ! -d "$work/src" ]; then
    rm -rf "$work/fetch"
    mkdir -p "$work/fetch"
    (cd "$work/fetch" && apt-get source --download-only "qt6-base=$version" &&
        dpkg-source --no-check -x ./*.dsc src)
    mv "$work/fetch/src" "$work/src"
    rm -rf "$work/fetch"
fi

# Built unless an earlier run built it and only the licence texts are missing. Only what the
# program and its tests need. Tablet events are off because the source package dropped wintab;
# Direct2D stays on because the Windows platform plugin's DirectWrite font database comes with it.
if [ ! -f "$prefix/.complete" ]; then
    cmake -G Ninja -S "$work/src" -B "$work/build" \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DFEATURE_pkg_config=OFF \
        -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_dbus=OFF -DFEATURE_sql=OFF \
        -DFEATURE_network=OFF -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF \
        -DFEATURE_vulkan=OFF -DFEATURE_icu=OFF -DFEATURE_zstd=OFF -DFEATURE_direct2d=ON \
        -DFEATURE_direct2d1_1=OFF -DFEATURE_jpeg=OFF -DFEATURE_tabletevent=OFF \
        -DFEATURE_accessibility=ON -DFEATURE_gui=ON -DFEATURE_widgets=ON -DFEATURE_testlib=ON \
        -DFEATURE_freetype=ON -DFEATURE_system_freetype=OFF -DFEATURE_harfbuzz=ON \
        -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF \
        -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF \
        -DFEATURE_system_textmarkdownreader=OFF
    cmake --build "$work/build"
    rm -rf "$prefix"
    cmake --install "$work/build"
fi
# What goes out with Qt's DLLs: its licence texts, the copyright file that lists the code bundled
# in it, and where its source is.
install_licences() {
    mkdir -p "$prefix/licenses"
    cp "$work/src/LICENSES/"*.txt "$prefix/licenses/"
    cp "$work/src/debian/copyright" "$prefix/licenses/copyright.txt"
    cat >"$prefix/licenses/SOURCE.txt" <<SOURCE
Qt $(sed -n 's/^set(QT_REPO_MODULE_VERSION "\(.*\)")/\1/p' "$work/src/.cmake.conf") (qtbase) for Windows, built with mingw-w64 from Debian's source package
qt6-base $version, unchanged. Its source: \`apt-get source qt6-base=$version\` on Debian, or
https://snapshot.debian.org/package/qt6-base/$version/

Qt is licensed under the GNU Lesser General Public License version 3 (LGPL-3.0-only.txt,
which builds on GPL-3.0-only.txt); the code bundled in it is listed with its licences in
copyright.txt. The program loads Qt from the DLLs beside it: a Qt built from that source (or a
compatible one) with the same compiler can replace them.
SOURCE
}
install_licences
touch "$prefix/.complete"
rm -rf "$work"
echo "$prefix"
