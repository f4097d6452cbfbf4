#!/usr/bin/env bash
# check_packager_build.sh SOURCE_DIR EXPECTED_FILES CPACK: Velmora as a distribution takes it.
# The release tarball (`make dist`), unpacked elsewhere, is built the way `make deb` builds
# (scripts/packager-build: Debian's flags with all hardening, build type None, /usr) on a PATH
# without an X server, Wine or D-Bus, and its tests pass; then its install under DESTDIR holds
# the expected files and fully hardened programs, and its Debian package passes check_deb.sh.
set -euo pipefail
source_tree=$1 expected=$2 cpack=$3
here=$(dirname "$(realpath "$0")")
source "$here/install_support.sh"
jobs=$(nproc)

# --- the tarball: the tree's files under velmora-VERSION/, and nothing of a build or of git --
version=$(cat "$source_tree/VERSION")
tarball=$("$source_tree/scripts/make-dist" "$work/dist")
[ "$(basename "$tarball")" = "velmora-$version.tar.gz" ] || fail "tarball named $tarball"
tar -tzf "$tarball" >"$work/listing"
! grep -v "^velmora-$version/" "$work/listing" || fail "files outside velmora-$version/"
! grep -E "^velmora-$version/(build|\.git|\.ci)(/|$)" "$work/listing" ||
  fail "the tarball holds the files above"
for file in LICENSE NEWS VERSION README.md CMakeLists.txt; do
  grep -qx "velmora-$version/$file" "$work/listing" || fail "the tarball lacks $file"
done
echo "tarball $(basename "$tarball"): $(wc -l <"$work/listing") files, $(stat -c %s "$tarball") bytes"
# The release notes begin with this version.
[ "$(grep -m 1 -E '^[0-9]' "$source_tree/NEWS" | cut -d ' ' -f 1)" = "$version" ] ||
  fail "NEWS does not begin with $version"
head -1 "$source_tree/packaging/changelog" | grep -q "^velmora ($version) " ||
  fail "packaging/changelog does not begin with $version"
tar -xzf "$tarball" -C "$work"
source_copy=$work/velmora-$version build=$work/build

# --- a PATH without an X server, Wine or D-Bus: the PATH's other programs, linked in one place --
mkdir "$work/path"
IFS=: read -ra path_directories <<<"$PATH"
for directory in "${path_directories[@]}"; do
  for program in "$directory"/*; do
    name=${program##*/}
    case $name in
      X | Xorg | Xvfb | Xwayland | xdotool | xclip | wine* | dbus-* | sway* | wtype) continue ;;
    esac
    [ -x "$program" ] && [ ! -e "$work/path/$name" ] && ln -s "$program" "$work/path/$name"
  done
done
bare_run() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS PATH="$work/path" "$@"
}

# The Windows program, the fuzzers, the 32-bit build and the page are the upstream's checks,
# not a distribution's; the install and package checks are this one; valgrind's run is the
# release build's.
bare_run "$source_copy/scripts/packager-build" "$source_copy" "$build" -DBUILD_TESTING=ON \
  -DVELMORA_TEST_WINDOWS=OFF -DVELMORA_TEST_FUZZER=OFF -DVELMORA_TEST_PACKAGING=OFF \
  -DVELMORA_TEST_VALGRIND=OFF -DVELMORA_TEST_POINTERS32=OFF -DVELMORA_TEST_BROWSER=OFF \
  >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log"; fail "the packager's configure"; }
# Each group that the bare PATH leaves out says so in one line.
for group in XSERVER DBUS WINE WAYLAND; do
  [ "$(grep -c "Left out: .*(VELMORA_TEST_$group; lacking " "$work/configure.log")" = 1 ] ||
    { cat "$work/configure.log"; fail "no one line says that VELMORA_TEST_$group is left out"; }
done
grep -F -e "Left out:" "$work/configure.log"

bare_run cmake --build "$build" -j "$jobs" >"$work/build.log" 2>&1 ||
  { tail -50 "$work/build.log"; fail "the packager's build"; }
bare_run ctest --test-dir "$build" -j "$jobs" --output-on-failure >"$work/ctest.log" 2>&1 ||
  { cat "$work/ctest.log"; fail "the packager's tests"; }
cat "$work/ctest.log"

# --- the install under DESTDIR: the expected files, the programs and modules hardened in every way
DESTDIR=$work/root cmake --install "$build" >/dev/null
(cd "$work/root" && find . -type f -o -type l) | sed 's|^\./||' | LC_ALL=C sort >"$work/installed"
diff -u <(expected_files /usr) "$work/installed" || fail "the install holds other files"
# Debian 12's hardening=+all: PIE, stack protector, fortify, relro and bind-now, each a "yes".
# Stack clash and control flow protection come with Debian 13's flags, not these: they are
# shown, not required. velmora-score passes no buffer of a size known when compiling to any
# libc function (its buffers are all on the heap), so fortify has no call to check there, and
# hardening-check then answers "no, only unprotected functions found", the false alarm its
# manual describes: for that answer, every compile must have had fortify on.
every_compile_fortified() {
  [ "$(grep -c '"command":' "$build/compile_commands.json")" = \
    "$(grep '"command":' "$build/compile_commands.json" | grep -c -- '-D_FORTIFY_SOURCE=2')" ]
}
# The display modules are shared libraries: position independent by being ones.
for binary in bin/velmora bin/velmora-score lib/velmora/displays/velmora-wayland.so \
    lib/velmora/displays/velmora-x11.so; do
  program=$(basename "$binary")
  hardening-check --nocfprotection --nofortify "$work/root/usr/$binary" \
    >"$work/hardening" 2>&1 || { cat "$work/hardening"; fail "hardening-check $program"; }
  cat "$work/hardening"
  features=("Stack protected" "Read-only relocations" "Immediate binding")
  [[ $binary == bin/* ]] && features+=("Position Independent Executable")
  for feature in "${features[@]}"; do
    grep -q "^ $feature: yes" "$work/hardening" || fail "$program: $feature is not yes"
  done
  grep -q "^ Fortify Source functions: yes" "$work/hardening" ||
    { [ $program = velmora-score ] && every_compile_fortified &&
        grep -q "^ Fortify Source functions: no, only unprotected functions found" \
          "$work/hardening"; } || fail "$program: fortify"
done

# --- its Debian package ---------------------------------------------------------------------
"$here/check_deb.sh" "$build" "$expected" "$cpack"
