#!/usr/bin/env bash
# Installs the build into a throwaway prefix and checks what a desktop finds there: exactly the
# expected files, a desktop entry and metainfo that the freedesktop and AppStream validators
# accept and that point at each other, and the icon at the size its folder promises.
# Usage: installed_tree_test.sh BUILD_DIR
set -euo pipefail
build=$1
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

DESTDIR=$tmp/root cmake --install "$build" --prefix /usr >/dev/null
prefix=$tmp/root/usr

(cd "$prefix" && find . ! -type d | sed 's|^\./||') >"$tmp/installed"
expect_installed_files installed "$tmp/installed"

id=de.lindenhain.kelvore
desktop=$prefix/share/applications/$id.desktop
metainfo=$prefix/share/metainfo/$id.metainfo.xml

# Validators: anything beyond a hint fails; desktop-file-validate's exit status alone lets
# warnings pass.
if ! out=$(desktop-file-validate "$desktop" 2>&1) || grep -Eq ': (error|warning): ' <<<"$out"; then
    fail "desktop-file-validate: $out"
fi
# AppStream's validator: nothing beyond a pedantic hint ("P:"), but for two notes that are no fault
# of the file (docs/packaging.md):
# - url-homepage-missing (a warning since AppStream 1.0): the game has no homepage, and the
#   metainfo invents none;
# - "unknown-tag developer" from validators older than AppStream 1.0 (Debian 12's 0.16), which
#   do not know the developer element yet that took the place of developer_name.
appstream_validate() { # COMMAND PATH
    local out issues
    out=$(appstreamcli "$1" --no-net --strict --pedantic "$2" 2>&1) && return
    issues=$(grep -E '^ *[EWI]: ' <<<"$out" |
        grep -Ev '^ *W: [^ ]+ url-homepage-missing$|^ *I: [^ ]+ unknown-tag developer$' || true)
    if [ -n "$issues" ] || ! grep -Eq '^ *[EWI]: ' <<<"$out"; then
        fail "appstreamcli $1: $out"
    fi
}
appstream_validate validate "$metainfo"
# Also checks that the metainfo's launchable names a desktop file that is installed beside it.
appstream_validate validate-tree "$prefix"

key() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(key Name)" = "Lernspiel: 12 Kelvore (a.)" ] || fail "Name is '$(key Name)'"
[ -n "$(key Comment)" ] || fail "no Comment"
for category in Education Game; do
    [[ ";$(key Categories)" == *";$category;"* ]] || fail "Categories lack $category"
done
exec_name=$(key Exec)
exec_name=${exec_name%% *}
# A game's program lives in games/ (/usr/games), which Debian puts on its users' PATH; the entry
# starts it by name from there.
[ -x "$prefix/games/$exec_name" ] || fail "Exec '$exec_name' is not an installed program in games/"
[ "$(head -c4 "$prefix/games/kelvore" | od -An -c | tr -d ' ')" = '177ELF' ] ||
    fail "games/kelvore is not an ELF program"

# A menu shows the icon by the name in Icon=; every size must be there under that name, and
# each picture must have the size of the folder it stands in.
[ "$(key Icon)" = "$id" ] || fail "Icon is '$(key Icon)', not '$id'"
[ "$(sed -n 's|.*<icon type="stock">\(.*\)</icon>.*|\1|p' "$metainfo")" = "$id" ] ||
    fail "the metainfo names another icon"
for size in 48 128 256; do
    png=$prefix/share/icons/hicolor/${size}x${size}/apps/$(key Icon).png
    [ -f "$png" ] || continue # already reported by the file list
    # PNG: 8-byte signature, then the IHDR chunk with width and height as big-endian 32-bit.
    read -r w1 w2 w3 w4 h1 h2 h3 h4 < <(od -An -tu1 -j16 -N8 "$png")
    width=$(((w1 << 24) | (w2 << 16) | (w3 << 8) | w4))
    height=$(((h1 << 24) | (h2 << 16) | (h3 << 8) | h4))
    [ "$width x $height" = "$size x $size" ] || fail "$png is $width x $height"
done

[ "$(sed -n 's|.*<id>\(.*\)</id>.*|\1|p' "$metainfo")" = "$id" ] ||
    fail "the metainfo's id differs from its file name"
[ "$(sed -n 's|.*<binary>\(.*\)</binary>.*|\1|p' "$metainfo")" = "$exec_name" ] ||
    fail "the metainfo provides another binary than the desktop entry starts"

exit $status
