#!/usr/bin/env bash
# Installs what is missing, builds the web page into build-web/ and serves its folder site/ on
# localhost, printing the address.
#
#   tools/web.sh [--build-only] [--port N]
#
# --build-only stops after the build. The port is 8000 unless --port (or PORT) says otherwise;
# WEB_BUILD_DIR chooses another build folder.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${WEB_BUILD_DIR:-$root/build-web}
port=${PORT:-8000}
serve=1
while [ $# -gt 0 ]; do
    case $1 in
    --build-only) serve=0 ;;
    --port) port=$2; shift ;;
    --port=*) port=${1#--port=} ;;
    *) echo "usage: tools/web.sh [--build-only] [--port N]" >&2; exit 2 ;;
    esac
    shift
done

"$root/tools/setup.sh" "$root/tools/debian-packages-web.txt"

# Debian's emscripten finds its Node.js modules (acorn) in /usr/share/nodejs. A Node.js that does
# not come from Debian and stands first on the PATH does not look there by itself.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

emcmake cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel
cmake --build "$build"

# What a browser loads, as served with gzip: every file but one of each picture's two sizes.
site=$build/site
once=0
twice=0
for file in "$site"/*; do
    size=$(gzip -9 -c "$file" | wc -c)
    case $file in
    *@2x.*) twice=$((twice + size)) ;;
    */banner.png | */panel.png | */logo.gif) once=$((once + size)) ;;
    *) once=$((once + size)); twice=$((twice + size)) ;;
    esac
done
echo "The page: $site; it loads $(((once + 512) / 1024)) KB as served with gzip," \
    "$(((twice + 512) / 1024)) KB on a screen of two device pixels to the CSS pixel"
[ "$serve" -eq 1 ] || exit 0

echo "Serving the game at http://127.0.0.1:$port/ (Ctrl+C stops)"
cd "$site"
exec python3 -m http.server "$port" --bind 127.0.0.1
