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
# Each group that the bare PATH leaves out says so in one line, with what it lacks; each group
# switched off by name says that.
for group in XSERVER DBUS WINE WAYLAND; do
  [ "$(grep -c "Left out: .*(VELMORA_TEST_$group; lacking " "$work/configure.log")" = 1 ] ||
    { cat "$work/configure.log"; fail "no one line says that VELMORA_TEST_$group is left out"; }
done
for group in WINDOWS FUZZER PACKAGING VALGRIND POINTERS32 BROWSER; do
  [ "$(grep -c "Left out: .*(VELMORA_TEST_$group is OFF)" "$work/configure.log")" = 1 ] ||
    { cat "$work/configure.log"; fail "no one line says that VELMORA_TEST_$group is OFF"; }
done
grep -F -e "Left out:" "$work/configure.log"
# One switch leaves every group out, each saying so.
bare_run cmake -S "$source_copy" -B "$work/all-off" -DVELMORA_TEST_ALL=OFF \
  >"$work/all-off.log" 2>&1 || { cat "$work/all-off.log"; fail "configure with VELMORA_TEST_ALL=OFF"; }
groups=$(grep -c '^velmora_test_group(' "$source_copy/cmake/VelmoraTestGroups.cmake")
[ "$(grep -c "Left out: .*; VELMORA_TEST_ALL is OFF)" "$work/all-off.log")" = "$groups" ] ||
  { cat "$work/all-off.log"; fail "VELMORA_TEST_ALL=OFF left out other than all $groups groups"; }

bare_run cmake --build "$build" -j "$jobs" >"$work/build.log" 2>&1 ||
  { tail -50 "$work/build.log"; fail "the packager's build"; }
bare_run ctest --test-dir "$build" -j "$jobs" --output-on-failure >"$work/ctest.log" 2>&1 ||
  { cat "$work/ctest.log"; fail "the packager's tests"; }
cat "$work/ctest.log"
# The summary names each group left out, and why.
grep -q "VELMORA_TEST_XSERVER left out: lacking Xvfb.*(Disabled)" "$work/ctest.log" ||
  fail "the tests' summary does not name the groups left out"

# --- the install under DESTDIR: the expected files, the programs and modules hardened in every way
DESTDIR=$work/root cmake --install "$build" >/dev/null
(cd "$work/root" && find . -type f -o -type l) | sed 's|^\./||' | LC_ALL=C sort >"$work/installed"
diff -u <(expected_files /usr) "$work/installed" || fail "the install holds other files"
# Every line of hardening-check a "yes": PIE, stack protector, fortify, relro, bind-now, stack
# clash and control flow protection (the last two added to Debian 12's flags by packager-build).
# Three answers are taken when every compile had the flag in question, as no flag of ours can
# turn them into a yes:
# - fortify's "only unprotected functions found", the false alarm its manual documents for a
#   program that passes libc no buffer of a size known when compiling (velmora-score: its
#   buffers are all on the heap);
# - stack clash's "no instructions found": it looks for the probing loop of a frame of variable
#   size, and a program without one has none to find;
# - control flow's "not found": the mark it reads is the linker's, which the linker gives only
#   when every object linked has it, and Debian 12's own start-up files (libc6-dev's Scrt1.o,
#   crti.o and crtn.o) have none; the program's own code starts its functions with endbr64.
# A display module is a shared library, position independent by being one.
every_compile_has() {
  [ "$(grep -c '"command":' "$build/compile_commands.json")" = \
    "$(grep '"command":' "$build/compile_commands.json" | grep -c -- "$1")" ]
}
for binary in bin/velmora bin/velmora-score lib/velmora/displays/velmora-wayland.so \
    lib/velmora/displays/velmora-x11.so; do
  program=$(basename "$binary")
  hardening-check "$work/root/usr/$binary" >"$work/hardening" 2>&1 || true
  cat "$work/hardening"
  [ "$(grep -c '^ [A-Z].*: ' "$work/hardening")" = 7 ] || fail "$program: not seven answers"
  while IFS= read -r line; do
    case $line in
      *": yes"*) ;;
      " Position Independent Executable: no, regular shared library (ignored)")
        [[ $binary == *.so ]] || fail "$program: $line" ;;
      " Fortify Source functions: no, only unprotected functions found"*)
        [ "$program" = velmora-score ] && every_compile_has -D_FORTIFY_SOURCE=2 ||
          fail "$program: $line" ;;
      " Stack clash protection: unknown, no -fstack-clash-protection instructions found")
        every_compile_has -fstack-clash-protection || fail "$program: $line" ;;
      " Control flow integrity: no, not found!")
        every_compile_has -fcf-protection &&
          [ "$(objdump --disassemble "$work/root/usr/$binary" | grep -c endbr64)" -gt 0 ] ||
          fail "$program: $line" ;;
      *) fail "$program:$line" ;;
    esac
  done < <(grep '^ [A-Z].*: ' "$work/hardening")
done

# --- its Debian package ---------------------------------------------------------------------
"$here/check_deb.sh" "$build" "$expected" "$cpack"
