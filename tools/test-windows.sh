#!/usr/bin/env bash
# Cross-builds the core (game/, timing/) and its tests for 64-bit Windows with mingw-w64 into
# build-windows/ (or $WINDOWS_BUILD_DIR) and runs core_tests.exe under wine, where the stopwatch
# reads Windows' own QueryPerformanceCounter. Fails if any test fails.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${WINDOWS_BUILD_DIR:-$root/build-windows}

"$root/tools/setup.sh" "$root/tools/debian-packages-windows.txt"

cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release \
    -DKELVORE_BUILD_UI=OFF \
    -DKELVORE_BUILD_TESTS=ON
cmake --build "$build" --target core_tests

# Debian's wine64 package puts its loader here; the wine package would add one on the PATH.
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
if [ ! -x "$wine" ]; then
    wine=$(command -v wine64 || command -v wine)
    wineserver=$(command -v wineserver)
fi

# Headless and throwaway: no display, no log noise, a prefix of its own under the build dir, and
# no offer to install Mono or Gecko (nothing here needs them).
unset DISPLAY WAYLAND_DISPLAY
export WINEDEBUG=-all
export WINEPREFIX="$build/wineprefix"
export WINEARCH=win64
export WINEDLLOVERRIDES="mscoree,mshtml="

status=0
timeout 600 "$wine" "$build/tests/core_tests.exe" || status=$?
# Ends the wineserver of this prefix alone, rather than leaving it to time out.
"$wineserver" -k 2>/dev/null || true
if [ "$status" -ne 0 ]; then
    echo "core_tests.exe under wine failed (exit $status)" >&2
fi
exit "$status"
