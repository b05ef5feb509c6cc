#!/usr/bin/env bash
# Builds the whole program for 64-bit Windows here and tests it under wine:
#   1. Qt for Windows, built once into a cache outside the repository (tools/windows-qt.sh);
#   2. kelvore.exe and the tests, cross-built with mingw-w64 into build-windows/ (or
#      $WINDOWS_BUILD_DIR);
#   3. the core and window tests under wine (CTest, through tests/windows/wine-run.sh), on an X
#      server of their own, with the Windows platform plugin;
#   4. the portable zip and the installer (CPack);
#   5. the program from the unpacked zip, played from outside (tests/windows/e2e.sh);
#   6. the contrast of every text of that program, read on the screen under Windows' default
#      colours and under the system colours of Windows' "High Contrast Black"
#      (tests/windows/scheme_contrast.sh);
#   7. what a screen reader gets of that program through UI Automation, recorded by a stand-in
#      for Windows' uiautomationcore.dll (tests/windows/uia_test.py);
#   8. the installer, silently, for the user and for all users, and its uninstaller
#      (tests/windows/installer_test.sh).
# Each step says when it starts; the script stops at the first one that fails.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${WINDOWS_BUILD_DIR:-$root/build-windows}
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-2}
started=$SECONDS
step() { echo "== test-windows ($((SECONDS - started)) s): $*"; }

step "Qt for Windows, the program and its tests, cross-built into $build"
"$root/tools/windows-build.sh" "$build" -DKELVORE_BUILD_TESTS=ON \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$root/tests/windows/wine-run.sh"
qt=$(tail -n 1 "$build/windows-qt.log")

source "$root/tests/windows/wine-env.sh"
# A session of our own: an X server on a free display, a home folder and a wine prefix under the
# build folder.
work=$(mktemp -d "${TMPDIR:-/tmp}/kelvore-windows.XXXXXX")
xvfb_pid=
finish() {
    local status=$?
    trap - EXIT
    # Ends the wineservers of our own prefixes only, with what still runs in them.
    for prefix in "$build"/wineprefix*; do
        [ -d "$prefix" ] && WINEPREFIX=$prefix "$KELVORE_WINESERVER" -k 2>/dev/null || true
    done
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
    if [ "$status" -ne 0 ]; then
        echo "test-windows: failed (exit $status) after $((SECONDS - started)) s" >&2
    else
        step "all passed"
    fi
    exit "$status"
}
trap finish EXIT

# -noreset: Xvfb would reset at every moment its last client leaves, and drop a client connecting
# just then.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
deadline=$((SECONDS + 20))
until [ -s "$work/display" ]; do
    ((SECONDS < deadline)) || { echo "test-windows: Xvfb did not start" >&2; exit 1; }
    sleep 0.1
done
export DISPLAY=":$(head -n 1 "$work/display")"
export HOME=$work/home
mkdir -p "$HOME"
unset WAYLAND_DISPLAY
export WINEPREFIX=$build/wineprefix
"$root/tests/windows/wine-prefix.sh" "$WINEPREFIX"
# One wineserver for the tests and the program's runs in this prefix, as on Windows, where the
# system runs before and between programs; finish() ends it.
kelvore_wineserver_for_good

# The DLLs of Qt and of the toolchain, for the programs in the build folder.
winepath() { echo "Z:${1//\//\\}"; }
runtime_dir=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
export WINEPATH="$(winepath "$qt/bin");$(winepath "$runtime_dir");$(winepath /usr/x86_64-w64-mingw32/lib)"

step "the tests under wine"
# One at a time: the window tests need the one display's focus for themselves.
ctest --test-dir "$build" --output-on-failure --timeout 600
unset WINEPATH

step "the zip and the installer"
(cd "$build" && cpack)
zip=$(ls "$build"/kelvore-*-windows-x64.zip)
installer=$(ls "$build"/kelvore-*-windows-x64.exe)
ls -l "$zip" "$installer" "$build/kelvore.exe"

step "the program from the zip, played under wine"
unzip -q "$zip" -d "$work/portable"
portable=$(ls -d "$work"/portable/kelvore-*)
"$root/tests/windows/e2e.sh" "$portable/kelvore.exe" "$build/screenshots"

step "the program from the zip under Windows' default colours: contrast of every text"
"$root/tests/windows/scheme_contrast.sh" "$portable/kelvore.exe" "$build/screenshots" default

step "the program from the zip under High Contrast Black's colours: contrast of every text"
high_contrast_prefix=$build/wineprefix-high-contrast-black
"$root/tests/windows/wine-prefix.sh" "$high_contrast_prefix" --high-contrast-black >/dev/null
WINEPREFIX=$high_contrast_prefix "$root/tests/windows/scheme_contrast.sh" "$portable/kelvore.exe" \
    "$build/screenshots" high-contrast-black

step "the program from the zip, as a screen reader gets it through UI Automation"
/usr/bin/python3 -B "$root/tests/windows/uia_test.py" "$portable/kelvore.exe" \
    "$build/uia-test/uiautomationcore.dll" "$build/uia-test/uia-probe.exe" \
    "$build/wineprefix-uia" "$build/uia-test"

step "the installer and the uninstaller under wine"
"$root/tests/windows/installer_test.sh" "$installer" "$build/wineprefix-install"
