#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$root/build}
# Two cores on CI: two compile jobs at a time, for both builds below.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-2}
"$root/tools/setup.sh"
"$root/tools/build.sh"
# The web page, which the browser tests in build/ play.
"$root/tools/web.sh" --build-only
ctest --test-dir "$build" --output-on-failure -j2

# The whole suite again, built with AddressSanitizer (LeakSanitizer included) and
# UndefinedBehaviorSanitizer into build-asan/ (or $ASAN_BUILD_DIR). Any report fails its test.
asan_build=${ASAN_BUILD_DIR:-$root/build-asan}
BUILD_DIR=$asan_build "$root/tools/build.sh" -DKELVORE_SANITIZE=ON
ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$asan_build" --output-on-failure -j2
