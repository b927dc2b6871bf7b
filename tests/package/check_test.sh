#!/usr/bin/env bash
# Checks the package of the tree just built: lintian reports no errors, the
# desktop entry and the AppStream metadata validate, the dependencies include
# what the program loads at run time, and the package, the AppStream release
# and the program carry the CMake project's version.
#
# usage: check_test.sh PACKAGE_DIR VERSION
set -uo pipefail
[ $# -eq 2 ] || { echo "usage: check_test.sh PACKAGE_DIR VERSION" >&2; exit 2; }
version=$2
for tool in lintian desktop-file-validate appstreamcli dpkg-deb; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/deps installs it)"; exit 1; }
done
debs=("$1"/kalvenor_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: one package in $1: ${debs[*]}"; exit 1; }
deb=${debs[0]}
work=$(mktemp -d /tmp/kxp.XXXXXX)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

echo "--- lintian"
lintian --fail-on error "$deb" 2>&1 | grep -v '^running with root privileges' || true
lintian --fail-on error "$deb" >/dev/null 2>&1 || fail "lintian reports errors"

dpkg-deb -x "$deb" "$work/root"
id=org.example.kalvenor
echo "--- desktop-file-validate"
desktop-file-validate "$work/root/usr/share/applications/$id.desktop" || fail "the desktop entry"
echo "--- appstreamcli validate"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/$id.metainfo.xml" || fail "the AppStream metadata"

echo "--- dependencies"
depends=$(dpkg-deb -f "$deb" Depends)
echo "$depends"
for p in libmariadb3 libqt6widgets6 libsodium23 fonts-liberation2 fonts-dejavu-core \
         qt6-translations-l10n ca-certificates qt6-qpa-plugins; do
  grep -Eq "(^|, )$p( |,|$)" <<<"$depends" || fail "Depends lacks $p"
done

echo "--- version $version"
[ "$(dpkg-deb -f "$deb" Version)" = "$version-1" ] || fail "package version $(dpkg-deb -f "$deb" Version)"
grep -q "<release version=\"$version\"" "$work/root/usr/share/metainfo/$id.metainfo.xml" \
  || fail "the AppStream release is not $version"
# The About box shows the build's project version (screens/version.cpp).
grep -aq "$version" "$work/root/usr/bin/kalvenor" || fail "the program does not carry $version"
zcat "$work/root/usr/share/doc/kalvenor/changelog.Debian.gz" | head -n 1 | grep -q "($version-1)" \
  || fail "the changelog's version"

for size in 16 22 24 32 48 64 128 256; do
  [ -f "$work/root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png" ] || fail "no ${size}x${size} icon"
done
[ "$failed" -eq 0 ] && echo "the package passes"
exit "$failed"
