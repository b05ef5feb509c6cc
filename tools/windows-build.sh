#!/usr/bin/env bash
# Cross-builds the program for 64-bit Windows with mingw-w64 into the folder given, against Qt for
# Windows from tools/windows-qt.sh (built into its cache first where it is not there yet). More
# CMake options may follow the folder. Installs the packages it needs first.
#
#   windows-build.sh BUILD_DIR [CMAKE_OPTION...]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$1
shift
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-2}

"$root/tools/setup.sh"
"$root/tools/setup.sh" "$root/tools/debian-packages-windows.txt"
mkdir -p "$build"

echo "windows-build: Qt for Windows (tools/windows-qt.sh)"
if ! "$root/tools/windows-qt.sh" | tee "$build/windows-qt.log"; then
    echo "windows-build: building Qt for Windows failed; see above or $build/windows-qt.log" >&2
    exit 1
fi
qt=$(tail -n 1 "$build/windows-qt.log")

echo "windows-build: the program, cross-built into $build"
cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release \
    -DKELVORE_BUILD_UI=ON \
    -DKELVORE_WINDOWS_QT="$qt" \
    -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    "$@"
cmake --build "$build"
