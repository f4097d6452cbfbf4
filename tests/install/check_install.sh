#!/usr/bin/env bash
# check_install.sh BUILD_DIR EXPECTED_FILES UNINSTALL_SCRIPT DOCUMENTED_ICONS: installs the
# build into a scratch DESTDIR and checks the result as a user's desktop would read it: exactly
# the expected files, icons of their sizes, a valid desktop entry and AppStream data, manual
# pages that render without a warning, velmora-score(1) saying what --help says, and an
# uninstall (what `make uninstall` runs) that leaves the prefix exactly as it found it,
# folders included.
set -euo pipefail
build=$1 expected=$2 uninstall_script=$3 documented_icons=$4
source "$(dirname "$0")/install_support.sh"

# This install rewrites the build's manifest; the user's own, which `make uninstall` reads,
# is put back afterwards.
manifest=$build/install_manifest.txt
if [ -e "$manifest" ]; then cp -p "$manifest" "$work/saved-manifest"; fi
restore_manifest() {
  if [ -e "$work/saved-manifest" ]; then cp -p "$work/saved-manifest" "$manifest"; else rm -f "$manifest"; fi
  rm -rf "$work"
}
trap restore_manifest EXIT

root=$work/root prefix=/usr/local
# A file that another program installed: the uninstall must leave it alone.
mkdir -p "$root$prefix/share/applications"
echo '[Desktop Entry]' >"$root$prefix/share/applications/other.desktop"
snapshot() { (cd "$root" && find . | LC_ALL=C sort); }
snapshot >"$work/before"

# As `make install` installs: stripped, so no debug information and no compilers' names.
DESTDIR=$root cmake --install "$build" --prefix "$prefix" --strip >/dev/null
(cd "$root" && find . -type f -o -type l) | sed 's|^\./||' | grep -v '/other\.desktop$' |
  LC_ALL=C sort >"$work/installed"
diff -u <(expected_files "$prefix") "$work/installed" || fail "the install holds other files"

for binary in bin/velmora bin/velmora-score lib/velmora/displays/velmora-wayland.so \
    lib/velmora/displays/velmora-x11.so; do
  sections=$(readelf --section-headers --wide "$root$prefix/$binary")
  ! grep -E '\.(debug_[a-z]+|comment|symtab) ' <<<"$sections" || fail "$binary is not stripped"
done

share=$root$prefix/share
[ "$("$root$prefix/bin/velmora-score" Alice Bob)" = 1 ] || fail "installed velmora-score"
[ -x "$root$prefix/bin/velmora" ] || fail "velmora is not executable"
# The installed program finds its X11 display's module where the install put it: asked
# for an X display that is not there, it gets as far as Xlib's answer.
answer=$(DISPLAY=:velmora-none VELMORA_DISPLAY=x11 "$root$prefix/bin/velmora" 2>&1) &&
  fail "velmora opened an X display that is not there"
[ "$answer" = 'velmora: cannot open the X display ":velmora-none"' ] ||
  fail "the installed velmora: $answer"

# Each size of the heart is a picture of that size; those that the resources carry too are the
# same pictures as in docs/icons, as one painter makes them all.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }'; }
for icon in "$share"/icons/hicolor/*/apps/be.quillbrook.velmora.png; do
  size=$(basename "$(dirname "$(dirname "$icon")")")
  [ "$(png_size "$icon")" = "$size" ] || fail "$icon is $(png_size "$icon")"
  documented=$documented_icons/heart-${size%%x*}.png
  if [ -e "$documented" ]; then cmp "$documented" "$icon" || fail "$icon differs from docs"; fi
done

desktop-file-validate "$share/applications/be.quillbrook.velmora.desktop" ||
  fail "desktop-file-validate"
# validate-tree reads the metainfo with the desktop entry and the icons it names.
appstreamcli validate-tree --pedantic --no-net "$root$prefix" >"$work/appstream" 2>&1 ||
  { cat "$work/appstream"; fail "appstreamcli validate-tree"; }
! grep -E '^[EWIP]: ' "$work/appstream" || fail "appstreamcli reports the issues above"
# Without the network and with it (where it checks the addresses it finds, when it can).
for network in --no-net ""; do
  appstreamcli validate --pedantic $network "$share/metainfo/be.quillbrook.velmora.metainfo.xml" \
    >"$work/appstream" 2>&1 || { cat "$work/appstream"; fail "appstreamcli validate $network"; }
  ! grep -E '^[EWIP]: ' "$work/appstream" || fail "appstreamcli reports the issues above"
done

for page in velmora velmora-score; do
  MANWIDTH=80 man --warnings=all -E UTF-8 -l "$share/man/man1/$page.1.gz" >"$work/$page.txt" \
    2>"$work/$page.warnings"
  [ ! -s "$work/$page.warnings" ] || { cat "$work/$page.warnings"; fail "$page(1) warns"; }
  grep -q "^NAME" "$work/$page.txt" || fail "$page(1) has no NAME section"
done

# Each page, read as words from its synopsis on, is its command's --help without the labels
# and headings that become the page's own.
words() { tr -s ' \t\n' '\n\n\n' | grep -v '^$'; }
for page in velmora velmora-score; do
  MANWIDTH=80 man -E UTF-8 -l "$share/man/man1/$page.1.gz" | LC_ALL=C.UTF-8 col -b |
    sed -n '/^SYNOPSIS$/,$p' | sed '$d' | grep -v '^[A-Z][A-Z ]*$' | words >"$work/manual-words"
  "$root$prefix/bin/$page" --help | sed -e '1s/^Usage: //' -e 's/^Exit status: //' |
    grep -v '^[A-Z][A-Z ]*$' | words >"$work/help-words"
  diff -u "$work/help-words" "$work/manual-words" || fail "$page(1) differs from --help"
done

DESTDIR=$root cmake -DMANIFEST="$manifest" -P "$uninstall_script" >/dev/null
diff -u "$work/before" <(snapshot) || fail "the uninstall left or removed the paths above"
echo "install, validation, manual pages and uninstall: all as expected"
