#!/usr/bin/env bash
# Runs the test command (tools/test.sh) on Debian 13 (trixie), whatever Debian the host runs: in a
# minimal Debian 13 made with debootstrap from Debian's archive and kept, as the README's quick
# start begins (git installed, nothing else), in a cache folder outside the repository:
#   ${KELVORE_CACHE:-$HOME/.cache/kelvore}/debian13
# A complete one (with the file .kelvore-ready) is reused as it is. The repository is mounted into
# it at its own path and built into build-debian13/ (or $BUILD_DIR), build-debian13-web/ (or
# $WEB_BUILD_DIR) and build-debian13-asan/ (or $ASAN_BUILD_DIR) unless SKIP_SANITIZERS=1 skips
# the sanitizer build, as CI does. The packages that it lacks are installed with the network; the
# tests then run without one, the loopback device alone (the browser tests serve on it). Every mount stays in a mount namespace of this script's own and
# every process in a process namespace of its own: both go when the step ends, failed or not.
# Needs root (it calls sudo otherwise).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cache=${KELVORE_CACHE:-$HOME/.cache/kelvore}
if [ "$(id -u)" -ne 0 ]; then
    exec sudo KELVORE_CACHE="$cache" BUILD_DIR="${BUILD_DIR:-}" ASAN_BUILD_DIR="${ASAN_BUILD_DIR:-}" \
        WEB_BUILD_DIR="${WEB_BUILD_DIR:-}" SKIP_SANITIZERS="${SKIP_SANITIZERS:-}" \
        bash "${BASH_SOURCE[0]}" "$@"
fi
suite=trixie
mirror=${KELVORE_DEBIAN_MIRROR:-http://deb.debian.org/debian}
target=$cache/debian13
log() { echo "Debian 13 ($(date -u +%H:%M:%S)): $*"; }

"$root/tools/setup.sh" "$root/tools/debian-packages-debian13.txt"

# Runs a command in the Debian 13 tree as root, with the repository at its own path, /tmp, /run
# and /dev/shm fresh and empty. With "offline" it gets a network of its own with nothing but the
# loopback device, so the tests reach nothing outside and their X servers' and buses' abstract
# sockets stay apart from the host's.
in_debian13() { # TREE online|offline COMMAND...
    local tree=$1 network=$2 unshare_net=()
    shift 2
    [ "$network" = offline ] && unshare_net=(--net)
    unshare --mount --propagation private --pid --fork --kill-child "${unshare_net[@]}" bash -euc '
        tree=$1 repo=$2 network=$3
        shift 3
        [ "$network" = offline ] && ip link set lo up
        mount -t proc proc "$tree/proc"
        mount --rbind /dev "$tree/dev"
        mount -t tmpfs tmpfs "$tree/dev/shm"
        mount -t sysfs sysfs "$tree/sys"
        mount -t tmpfs tmpfs "$tree/tmp"
        mount -t tmpfs tmpfs "$tree/run"
        if [ "$network" = online ]; then
            touch "$tree/etc/resolv.conf"
            mount --bind /etc/resolv.conf "$tree/etc/resolv.conf"
        fi
        mkdir -p "$tree$repo"
        mount --bind "$repo" "$tree$repo"
        exec chroot "$tree" "$@"' _ "$tree" "$root" "$network" \
        env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"
}

# Made in a folder beside the cache's and moved there when complete, so that an interrupted run
# leaves no half-made tree that a later one would take for complete. A lock keeps two runs from
# making it, or installing into it, at once; the tests need none.
mkdir -p "$cache"
exec {lock}>"$cache/debian13.lock"
flock "$lock"
if [ ! -f "$target/.kelvore-ready" ]; then
    new=$target.new
    # A tree is only ever mounted on inside a namespace of its own, so nothing can be mounted
    # there now; removing it stays on its file system all the same.
    rm -rf --one-file-system "$new" "$target"
    log "making a minimal Debian 13 ($suite) with debootstrap from $mirror"
    debootstrap --variant=minbase "$suite" "$new" "$mirror"
    # Daemons that packages would start at installation stay off: nothing runs in the tree
    # but the command it was entered for.
    printf '#!/bin/sh\nexit 101\n' >"$new/usr/sbin/policy-rc.d"
    chmod 755 "$new/usr/sbin/policy-rc.d"
    log "installing git"
    in_debian13 "$new" online sh -c 'apt-get update && apt-get install -y git'
    touch "$new/.kelvore-ready"
    mv "$new" "$target"
fi

# The lists that tools/test.sh installs from, the web page's included.
log "installing the packages of tools/debian-packages.txt and -web.txt that are missing"
in_debian13 "$target" online sh -c "$root/tools/setup.sh && $root/tools/setup.sh $root/tools/debian-packages-web.txt"
flock --unlock "$lock"
exec {lock}>&-

log "tools/test.sh, without network"
test_env=(CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-2}"
    BUILD_DIR="${BUILD_DIR:-$root/build-debian13}"
    ASAN_BUILD_DIR="${ASAN_BUILD_DIR:-$root/build-debian13-asan}"
    WEB_BUILD_DIR="${WEB_BUILD_DIR:-$root/build-debian13-web}"
    SKIP_SANITIZERS="${SKIP_SANITIZERS:-}")
in_debian13 "$target" offline env "${test_env[@]}" bash "$root/tools/test.sh"
log "passed"
