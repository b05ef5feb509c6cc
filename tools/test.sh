#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$root/build}
# Two cores on CI: two compile jobs at a time, for both builds below.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-2}
web_build=${WEB_BUILD_DIR:-$root/build-web}
"$root/tools/setup.sh"
"$root/tools/build.sh" -DKELVORE_WEB_SITE="$web_build/site"
# The web page, which the browser tests in build/ play.
WEB_BUILD_DIR=$web_build "$root/tools/web.sh" --build-only
ctest --test-dir "$build" --output-on-failure -j2

# The whole suite again, built with AddressSanitizer (LeakSanitizer included) and
# UndefinedBehaviorSanitizer into build-asan/ (or $ASAN_BUILD_DIR). Any report fails its test.
# SKIP_SANITIZERS=1 leaves it out, where a run has to be shorter (CI's second Debian release).
if [ "${SKIP_SANITIZERS:-}" = 1 ]; then
    echo "The sanitizer build is skipped (SKIP_SANITIZERS=1)."
    exit 0
fi
asan_build=${ASAN_BUILD_DIR:-$root/build-asan}
BUILD_DIR=$asan_build "$root/tools/build.sh" -DKELVORE_SANITIZE=ON
ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$asan_build" --output-on-failure -j2
