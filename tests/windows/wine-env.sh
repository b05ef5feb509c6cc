# shellcheck shell=bash
# The wine that runs the Windows programs here, set up alike for the tests and the benchmarks.
# Sourced, not run: exports KELVORE_WINE (the loader), KELVORE_WINESERVER, and a 64-bit wine with
# no log noise, no offer to install Mono or Gecko, and no menu entries written into the desktop
# for what an installer puts into the Start menu.

# Debian's wine64 package puts its loader here; the wine package would add one on the PATH.
KELVORE_WINE=/usr/lib/wine/wine64
KELVORE_WINESERVER=/usr/lib/wine/wineserver64
if [ ! -x "$KELVORE_WINE" ]; then
    KELVORE_WINE=$(command -v wine64 || command -v wine)
    KELVORE_WINESERVER=$(command -v wineserver)
fi
export KELVORE_WINE KELVORE_WINESERVER
export WINEDEBUG=-all WINEARCH=win64
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

# Starts the prefix's wineserver for good (until `wineserver -k`), as on a desktop where wine runs
# already. Debian's wineserver otherwise ends as soon as its last program does (its wrapper passes
# -p0), so that every program started one after the other would bring wine's own services up anew
# while those of the one before still shut down. Waits first for a server still ending, which
# would hold the prefix's lock, and ends one that does not end by itself: one left running for
# good by a run that was killed. Then brings the services up with a program of no consequence:
# they inherit its output, which must not be a pipe that a caller reads to its end.
kelvore_wineserver_for_good() {
    timeout 20 "$KELVORE_WINESERVER" -w || "$KELVORE_WINESERVER" -k || true
    "$KELVORE_WINESERVER" -p
    "$KELVORE_WINE" cmd /c exit </dev/null >/dev/null 2>&1
}
