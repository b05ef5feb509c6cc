#!/usr/bin/env bash
# Installs what is missing, builds the program and its benchmarks into build-bench/ (or
# $BENCH_BUILD_DIR), runs every benchmark and prints a table of the figures. BENCH_RUNS sets
# how often each program is started (at least 20; 41 by default).
#
# The Windows start-up is measured too, under wine on the same X server: kelvore.exe cross-built
# into build-bench-windows/ (or $BENCH_WINDOWS_BUILD_DIR) and installed as the zip holds it, beside
# a minimal Qt program built with the same mingw-w64 against the same Qt DLLs. That needs Qt for
# Windows, which tools/windows-qt.sh builds into its cache first if it is not there yet.
# BENCH_WINDOWS=0 leaves the Windows start-up out.
#
# The web page is built into build-web/ (tools/web.sh --build-only) and opened in headless
# Chromium: what it loads, gzipped, and how soon the whole form is painted (bench/web_bench.py).
# BENCH_WEB=0 leaves it out.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BENCH_BUILD_DIR:-$root/build-bench}
windows_build=${BENCH_WINDOWS_BUILD_DIR:-$root/build-bench-windows}
windows=${BENCH_WINDOWS:-1}
web=${BENCH_WEB:-1}
runs=${BENCH_RUNS:-41}
if [ "$runs" -lt 20 ]; then
    echo "BENCH_RUNS must be at least 20" >&2
    exit 2
fi

"$root/tools/setup.sh"
"$root/tools/setup.sh" "$root/tools/debian-packages-bench.txt"
# The same build type as tools/run.sh: what is measured is what the player runs.
mkdir -p "$build"
BUILD_DIR="$build" "$root/tools/build.sh" -DKELVORE_BUILD_BENCH=ON -DKELVORE_BUILD_TESTS=OFF \
    >"$build/bench-build.log" 2>&1 || {
    cat "$build/bench-build.log" >&2
    exit 1
}
if [ "$windows" = 1 ]; then
    mkdir -p "$windows_build"
    "$root/tools/windows-build.sh" "$windows_build" -DKELVORE_BUILD_TESTS=OFF \
        -DKELVORE_BUILD_BENCH=ON >"$windows_build/bench-build.log" 2>&1 || {
        cat "$windows_build/bench-build.log" >&2
        exit 1
    }
    # The zip's folder as CPack fills it, stripped, with the yardstick beside kelvore.exe.
    app=$windows_build/app
    rm -rf "$app"
    cmake --install "$windows_build" --prefix "$app" --strip >/dev/null
    x86_64-w64-mingw32-strip -o "$app/minimal_window.exe" "$windows_build/bench/minimal_window.exe"
fi

if [ "$web" = 1 ]; then
    "$root/tools/web.sh" --build-only >"$build/web-build.log" 2>&1 || {
        cat "$build/web-build.log" >&2
        exit 1
    }
fi

# One X server for the whole start-up benchmark, on a display number it picks itself from the
# free ones, reachable only through its local socket; no session bus, as on a CI machine.
SESSION_NAME=bench
source "$root/tests/session.sh"
session_start
work=$SESSION_DIR

# Shows what a benchmark said before it failed.
fail() {
    echo "$1 failed:" >&2
    cat "$work/$1.err" >&2
    exit 1
}

(
    unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_FONT_DPI
    export QT_QPA_PLATFORM=xcb
    # Nor does a program here start a session bus for the display.
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus"
    "$build/bench/startup_bench" --runs "$runs" --log "$work/programs.log" \
        "kelvore=$build/kelvore" "minimal=$build/bench/minimal_window"
) >"$work/startup.out" 2>"$work/startup.err" || fail startup

if [ "$windows" = 1 ]; then
    (
        source "$root/tests/windows/wine-env.sh"
        "$KELVORE_WINE" --version >"$work/wine-version"
        export WINEPREFIX=$windows_build/wineprefix
        "$root/tests/windows/wine-prefix.sh" "$WINEPREFIX"
        # One wineserver for every start, with wine's own services up, as on a desktop where
        # wine runs already.
        kelvore_wineserver_for_good
        trap '"$KELVORE_WINESERVER" -k' EXIT
        "$build/bench/startup_bench" --runs "$runs" --log "$work/windows-programs.log" \
            --wine "$KELVORE_WINE" "kelvore=$app/kelvore.exe" "minimal=$app/minimal_window.exe"
    ) >"$work/windows.out" 2>"$work/windows.err" || fail windows
fi

if [ "$web" = 1 ]; then
    /usr/bin/python3 "$root/bench/web_bench.py" "$root/build-web/site" "$runs" \
        >"$work/web.out" 2>"$work/web.err" || fail web
fi

# Google Benchmark, five repetitions of 2000 clicks each, read from its CSV.
QT_QPA_PLATFORM=offscreen "$build/bench/handlers_bench" \
    --benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_format=csv \
    >"$work/handlers.out" 2>"$work/handlers.err" || fail handlers
"$build/bench/stopwatch_bench" >"$work/stopwatch.out" 2>"$work/stopwatch.err" || fail stopwatch

cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
# Qt's core library package: libqt6core6, or libqt6core6t64 since Debian 13.
qt=$(dpkg-query -W -f='${db:Status-Abbrev} ${Version}\n' 'libqt6core6*' 2>/dev/null |
    awk '$1 == "ii" { print $2; found = 1; exit } END { if (!found) print "unknown" }')
echo "Machine: $(nproc) CPUs, ${cpu:-unknown CPU}, Debian $(cat /etc/debian_version), Qt $qt"
if [ "$windows" = 1 ]; then
    echo "Windows: $(cat "$work/wine-version"), Qt for Windows" \
        "$(basename "$(tail -n 1 "$windows_build/windows-qt.log")" | sed 's/^qt6-windows-//')"
fi
echo

awk -v runs="$runs" -v work="$work" -v windows="$windows" -v web="$web" '
    # From Google Benchmark CSV, the median over the repetitions of a benchmark: of the mean
    # click into mean, of the median click into the result, both in microseconds.
    function clicks(file, name,    line, f) {
        while ((getline line < file) > 0) {
            split(line, f, ",")
            gsub(/"/, "", f[1])
            if (index(f[1], name "/") == 1 && f[1] ~ /_median$/ && f[5] == "us") {
                close(file)
                mean = f[3]
                return f[11]
            }
        }
        close(file)
        print "no result for " name " in " file > "/dev/stderr"
        exit 1
    }
    # "key value" lines.
    function readPairs(file, into,    line, f) {
        while ((getline line < file) > 0) {
            split(line, f, " ")
            into[f[1]] = f[2]
        }
        close(file)
    }
    function row(what, game, reference, ratio, target) {
        printf "| %-44s | %-12s | %-34s | %-5s | %-8s |\n", what, game, reference, ratio, target
    }
    function verdict(r, limit) {
        return r <= limit ? sprintf("%.2f", r) : sprintf("%.2f!", r)
    }
    # The start-up rows from the lines "NAME ms KiB cpu-ms ..." of startup_bench, each named
    # with the prefix given.
    function startup(file, prefix,    line, f, ms, kib, cpu) {
        while ((getline line < file) > 0) {
            split(line, f, " ")
            ms[f[1]] = f[2]; kib[f[1]] = f[3]; cpu[f[1]] = f[4]
        }
        close(file)
        if (prefix == "") {
            desktop = ms["kelvore"]
        }
        row(prefix "start-up until mapped, median of " runs, sprintf("%.1f ms", ms["kelvore"]),
            sprintf("%.1f ms (minimal Qt window)", ms["minimal"]),
            verdict(ms["kelvore"] / ms["minimal"], 1.10), "<= 1.10")
        row(prefix "CPU time until mapped, median", sprintf("%.1f ms", cpu["kelvore"]),
            sprintf("%.1f ms (minimal Qt window)", cpu["minimal"]),
            sprintf("%.2f", cpu["kelvore"] / cpu["minimal"]), "")
        row(prefix "resident memory when mapped, median",
            sprintf("%.1f MiB", kib["kelvore"] / 1024),
            sprintf("%.1f MiB (minimal Qt window)", kib["minimal"] / 1024),
            verdict(kib["kelvore"] / kib["minimal"], 1.10), "<= 1.10")
    }
    BEGIN {
        row("what", "kelvore", "reference", "ratio", "target")
        row("----", "----", "----", "----", "----")
        startup(work "/startup.out", "")
        if (windows == 1) {
            startup(work "/windows.out", "wine: ")
        }
        if (web == 1) {
            readPairs(work "/web.out", page)
            row("web: all the page loads, gzipped (" page["files"] " files)",
                sprintf("%.1f kB", page["gzip_bytes"] / 1000),
                sprintf("%.1f kB unpacked", page["bytes"] / 1000),
                verdict(page["gzip_bytes"] / 100000, 1), "<= 100 kB")
            row("web: the same on a screen of 2 dppx (" page["files_2x"] " files)",
                sprintf("%.1f kB", page["gzip_bytes_2x"] / 1000),
                sprintf("%.1f kB unpacked", page["bytes_2x"] / 1000),
                verdict(page["gzip_bytes_2x"] / 100000, 1), "<= 100 kB")
            row("web: whole form painted, median of " runs, sprintf("%.1f ms", page["painted_ms"]),
                sprintf("%.1f ms (desktop start-up)", desktop),
                verdict(page["painted_ms"] / 200, 1), "<= 200 ms")
            row("web: form ready (data-ready), median", sprintf("%.1f ms", page["ready_ms"]),
                sprintf("%.1f ms (first contentful paint)", page["fcp_ms"]), "", "")
        }
        readPairs(work "/stopwatch.out", clock)
        row("stopwatch CalibrationOffset", sprintf("%.1f ns", clock["offset"]),
            sprintf("%.1f ns (one steady_clock::now())", clock["read"]),
            verdict(clock["offset"] / clock["read"], 1.20), "<= 1.20")
        split("start game|check with errors|check with a win", names, "|")
        for (i = 1; i <= 3; ++i) {
            t = clicks(work "/handlers.out", names[i])
            row("handler: " names[i] ", median", sprintf("%.1f us", t),
                sprintf("mean %.1f us", mean), "", "")
        }
    }' /dev/null
echo
echo "A ratio marked ! misses its target. The web rows' ratio is the figure over its target;"
echo "their times count from the navigation's start, on localhost."
