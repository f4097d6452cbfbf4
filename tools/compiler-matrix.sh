#!/usr/bin/env bash
# tools/compiler-matrix.sh [--programs] [DIRECTORY]: builds Velmora's programs and tests (only
# the programs with --programs) with GCC and clang, at -O2 and -O3, each with plain flags and
# with Debian's (dpkg-buildflags, all hardening), with warnings as errors, one build tree each
# under DIRECTORY (default build/matrix), and says which builds pass. A distribution's build
# must never fail on a warning, so none may warn.
set -euo pipefail
cd "$(dirname "$0")/.."
testing=ON
if [ "${1:-}" = --programs ]; then
  testing=OFF
  shift
fi
top=$(realpath -m "${1:-build/matrix}")
jobs=$(nproc)
status=0
mkdir -p "$top"
for compiler in g++ clang++; do
  for level in -O2 -O3; do
    for flags in plain debian; do
      build=$top/${compiler%++}$level-$flags
      (
        if [ "$flags" = debian ]; then
          export DEB_BUILD_MAINT_OPTIONS=hardening=+all
          eval "$(dpkg-buildflags --export=sh)"
          # dpkg-buildflags names GCC's -O2; the level under test replaces it.
          CXXFLAGS=${CXXFLAGS//-O2/$level}
        else
          CXXFLAGS=$level
        fi
        export CXXFLAGS
        cmake -S . -B "$build" -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_BUILD_TYPE=None \
          -DVELMORA_WERROR=ON -DBUILD_TESTING=$testing -DVELMORA_TEST_WINDOWS=OFF \
          -DVELMORA_TEST_FUZZER=OFF >"$build.log" 2>&1
        cmake --build "$build" -j "$jobs" >>"$build.log" 2>&1
      ) && echo "pass: $compiler $level $flags" ||
        { echo "FAIL: $compiler $level $flags (see $build.log)"; status=1; }
    done
  done
done
exit $status
