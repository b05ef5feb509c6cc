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

# The linked Qt and C++ libraries come from dpkg-shlibdeps; the platform plugins that open the
# window and the fallback font are loaded at run time and must be listed by hand.
depends=$(field Depends)
# One package name a line, without version or alternatives.
names=$(tr ',|' '\n\n' <<<"$depends" | sed -e 's/^ *//' -e 's/[ (].*//')
for pkg in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 \
    qt6-qpa-plugins fonts-liberation; do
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
lintian_options=(--fail-on error,warning,info --display-info --info)
if ! TMPDIR=$tmp lintian "${lintian_options[@]}" "$deb" >"$tmp/lintian.log" 2>&1; then
    cat "$tmp/lintian.log" >&2
    fail "lintian reports tags"
fi

exit $status
