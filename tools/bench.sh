#!/usr/bin/env bash
# Installs what is missing, builds the program and its benchmarks into build-bench/ (or
# $BENCH_BUILD_DIR), runs every benchmark and prints a table of the figures. BENCH_RUNS sets
# how often each program is started (at least 20; 41 by default).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BENCH_BUILD_DIR:-$root/build-bench}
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

# Google Benchmark, five repetitions of 2000 clicks each, read from its CSV.
QT_QPA_PLATFORM=offscreen "$build/bench/handlers_bench" \
    --benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_format=csv \
    >"$work/handlers.out" 2>"$work/handlers.err" || fail handlers
"$build/bench/stopwatch_bench" >"$work/stopwatch.out" 2>"$work/stopwatch.err" || fail stopwatch

cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
qt=$(dpkg-query -W -f='${Version}' libqt6core6 2>/dev/null || echo unknown)
echo "Machine: $(nproc) CPUs, ${cpu:-unknown CPU}, Debian $(cat /etc/debian_version), Qt $qt"
echo

awk -v runs="$runs" -v work="$work" '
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
        printf "| %-40s | %-12s | %-34s | %-5s | %-8s |\n", what, game, reference, ratio, target
    }
    function verdict(r, limit) {
        return r <= limit ? sprintf("%.2f", r) : sprintf("%.2f!", r)
    }
    BEGIN {
        while ((getline line < (work "/startup.out")) > 0) {
            split(line, f, " ")
            ms[f[1]] = f[2]; kib[f[1]] = f[3]; cpu[f[1]] = f[4]
        }
        row("what", "kelvore", "reference", "ratio", "target")
        row("----", "----", "----", "----", "----")
        row("start-up until mapped, median of " runs, sprintf("%.1f ms", ms["kelvore"]),
            sprintf("%.1f ms (minimal Qt window)", ms["minimal"]),
            verdict(ms["kelvore"] / ms["minimal"], 1.10), "<= 1.10")
        row("CPU time until mapped, median", sprintf("%.1f ms", cpu["kelvore"]),
            sprintf("%.1f ms (minimal Qt window)", cpu["minimal"]),
            sprintf("%.2f", cpu["kelvore"] / cpu["minimal"]), "")
        row("resident memory when mapped, median", sprintf("%.1f MiB", kib["kelvore"] / 1024),
            sprintf("%.1f MiB (minimal Qt window)", kib["minimal"] / 1024),
            verdict(kib["kelvore"] / kib["minimal"], 1.10), "<= 1.10")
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
echo "A ratio marked ! misses its target."
