#!/usr/bin/env bash
# check_deb.sh BUILD_DIR EXPECTED_FILES CPACK: makes the Debian package from the build and checks
# it: the expected files under /usr, dependencies computed from the binaries, nothing from
# lintian --pedantic above its informational tags nor any of those that a packager's build
# must not show, and no maintainer scripts (the triggers of the icon theme, the desktop
# database and man-db do their work).
set -euo pipefail
build=$1 expected=$2 cpack=$3
source "$(dirname "$0")/install_support.sh"

# The package leaves the manifest of `make install` as it was, or `make uninstall` would remove
# files under /usr that belong to the installed package.
manifest_state() { cat "$build/install_manifest.txt" 2>/dev/null || echo "no manifest"; }
manifest_before=$(manifest_state)
"$cpack" --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack"; }
[ "$(manifest_state)" = "$manifest_before" ] || fail "cpack rewrote install_manifest.txt"
package=$(echo "$work"/velmora_*_*.deb)
[ -f "$package" ] || fail "no package in $work"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[[ "$package" == */velmora_${version}_*.deb ]] || fail "package version $version: $package"

dpkg-deb -c "$package" | awk '/^[-l]/ { sub(/^\.\//, "", $6); print $6 }' | LC_ALL=C sort \
  >"$work/packaged"
diff -u <(expected_files /usr) "$work/packaged" || fail "the package holds other files"

depends=$(dpkg-deb -f "$package" Depends)
for library in libc6 libcairo2 libfreetype6 libx11-6; do
  [[ ", $depends," == *", $library"[\ ,]* ]] || fail "Depends lacks $library: $depends"
done
[ -n "$(dpkg-deb -f "$package" Description | sed -n 2p)" ] || fail "no extended description"

mkdir "$work/control"
dpkg-deb -e "$package" "$work/control"
scripts=$(cd "$work/control" && ls | grep -v -x -e control -e md5sums || true)
[ -z "$scripts" ] || fail "maintainer scripts: $scripts"

# Errors and warnings fail; the informational and pedantic tags are shown for the record, and
# those of binaries built without the distribution's hardening or stripping fail too.
lintian --pedantic --fail-on error,warning --info "$package" >"$work/lintian" 2>&1 ||
  { cat "$work/lintian"; fail "lintian"; }
cat "$work/lintian"
! grep -E "hardening-no-|binary-has-unneeded-section|unstripped-binary" "$work/lintian" ||
  fail "lintian: the binaries lack the hardening or the stripping above"
echo "package $(basename "$package"): contents, dependencies and lintian as expected"
