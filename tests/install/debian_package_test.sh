#!/usr/bin/env bash
# Builds the Debian package into a throwaway folder and checks its name, its control fields, that
# its dependencies bring what the program loads, that it carries exactly the installed files, and
# that lintian finds nothing to report.
# Usage: debian_package_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

if ! cpack --config "$build/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1; then
    cat "$tmp/cpack.log" >&2
    exit 1
fi
deb=$tmp/out/kelvore_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || {
    ls "$tmp/out" >&2
    echo "FAIL: no $(basename "$deb")" >&2
    exit 1
}

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = kelvore ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)'"
[ "$(field Section)" = games ] || fail "Section is '$(field Section)'"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] ||
    fail "Maintainer '$(field Maintainer)' is not 'Name <address>'"
[ -n "$(field Description)" ] || fail "no Description"

depends=$(field Depends)
# One dependency a line, and one package name a line, without version or alternatives.
relations=$(tr ',|' '\n\n' <<<"$depends" | sed -e 's/^ *//' -e 's/ *$//')
names=$(sed 's/[ (].*//' <<<"$relations")

# The package that installed FILE, as dpkg knows it. On a merged /usr a library found under /lib
# may be known to dpkg under /usr/lib, or the other way round.
owner() { # FILE
    local path
    for path in "$1" "/usr$1" "${1#/usr}"; do
        dpkg-query --search "$path" 2>/dev/null | sed -n '1s/[:,].*//p' | grep . && return
    done
    return 1
}

# Every library the packaged program links comes from a package that Depends names (through
# dpkg-shlibdeps), under the name the library's package has on this system: Debian 13's 64-bit
# time_t transition renamed some, libqt6core6 to libqt6core6t64 among them.
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/games/kelvore >"$tmp/kelvore"
chmod +x "$tmp/kelvore"
# The libraries it names itself (dpkg-shlibdeps looks no further), where the loader finds them.
needed=$(readelf --dynamic "$tmp/kelvore" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p')
libraries=$(ldd "$tmp/kelvore" | awk -v needed="$needed" '
    BEGIN { n = split(needed, names, "\n"); for (i = 1; i <= n; i++) wanted[names[i]] = 1 }
    $1 in wanted && $2 == "=>" { print $3 }')
[ "$(wc -l <<<"$libraries")" = "$(wc -l <<<"$needed")" ] ||
    fail "the loader does not find every library the program names: $needed"
grep -q '/libQt6Core\.so' <<<"$libraries" || fail "the packaged program does not link Qt: $libraries"
for library in $libraries; do
    pkg=$(owner "$library") || {
        fail "no package owns $library"
        continue
    }
    grep -Fxq "$pkg" <<<"$names" || fail "Depends lacks $pkg, which has $library: $depends"
done

# The program uses Qt's private API, which holds for one Qt build: the package depends on the
# exact Qt ABI that the system's Qt core package provides (its virtual package with Qt's
# version, as Debian's own Qt add-ons depend on it).
qt_core=$(owner "$(grep '/libQt6Core\.so' <<<"$libraries")") || qt_core=
qt_abi=$(dpkg-query --show --showformat='${Provides}' "$qt_core" | tr ',' '\n' |
    sed -e 's/^ *//' -e 's/ *$//' | grep -E '^[^ ]+-abi \(= [^)]+\)$' || true)
if [ -z "$qt_abi" ]; then
    fail "the Qt core package '$qt_core' provides no ABI to depend on"
else
    grep -Fxq "$qt_abi" <<<"$relations" || fail "Depends lacks '$qt_abi', which $qt_core provides: $depends"
fi

# The platform plugins that open the window and the fallback font are loaded at run time and are
# listed by hand.
for pkg in qt6-qpa-plugins fonts-liberation; do
    grep -Fxq "$pkg" <<<"$names" || fail "Depends lacks $pkg: $depends"
done

# Qt's Wayland plugin only suggested: GNOME and Plasma run the game through Xwayland.
[ "$(field Suggests)" = qt6-wayland ] || fail "Suggests is '$(field Suggests)', not qt6-wayland"
[ -z "$(field Recommends)" ] || fail "Recommends '$(field Recommends)'"

dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./usr/||' >"$tmp/packaged"
expect_installed_files packaged "$tmp/packaged"

# The changelog's latest entry is this version; lintian does not compare them.
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/kelvore/changelog.gz | gzip -dc \
    >"$tmp/changelog"
changelog_version=$(dpkg-parsechangelog -l "$tmp/changelog" -S Version)
[ "$changelog_version" = "$version" ] ||
    fail "the changelog's latest entry is $changelog_version, the package $version"

# Debian's own checks: no error, warning or note, beyond the notes that the package overrides
# with their reasons (packaging/lintian-overrides). Lintian warns on stderr when run as root.
# Debian 13's lintian also runs AppStream's validator on the metainfo, which warns that it names
# no homepage, and reports that as appstream-metadata-validation-failed. The test installed_tree
# runs that validator on the same file, letting only that note pass (docs/packaging.md); lintian
# is not asked for the tag where it knows it; an override would be left unused on Debian 12.
lintian_options=(--fail-on error,warning,info --display-info --info)
if lintian-explain-tags appstream-metadata-validation-failed >/dev/null 2>&1; then
    lintian_options+=(--suppress-tags appstream-metadata-validation-failed)
fi
if ! TMPDIR=$tmp lintian "${lintian_options[@]}" "$deb" >"$tmp/lintian.log" 2>&1; then
    cat "$tmp/lintian.log" >&2
    fail "lintian reports tags"
fi

exit $status
