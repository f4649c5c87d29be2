#!/usr/bin/env bash
# Configures and builds (extra arguments go to cmake's configure step). The normal build goes to
# build/; a sanitizer build goes to a folder of its own (build-asan/ for -DHOTBONE_SANITIZE=ON,
# build-tsan/ for -DHOTBONE_TSAN=ON) so that it never turns build/ into one for good. BUILD_DIR
# names another folder. Ninja, lld and ccache are used where present: an incremental build
# relinks far faster with them.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

dir=build
for arg in "$@"; do
  case $arg in
    -DHOTBONE_SANITIZE=ON) dir=build-asan ;;
    -DHOTBONE_TSAN=ON) dir=build-tsan ;;
  esac
done
dir=${BUILD_DIR:-$dir}

options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
# A folder keeps the generator it was first configured with; cmake refuses a change.
if [ ! -f "$dir/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then
  options+=(-G Ninja)
fi
if command -v ld.lld >/dev/null 2>&1 && [ -z "${CC:-}${CXX:-}" ]; then
  options+=(-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld
    -DCMAKE_MODULE_LINKER_FLAGS=-fuse-ld=lld)
fi
if command -v ccache >/dev/null 2>&1; then
  # Paths relative to the checkout, so that clones and worktrees share one cache.
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
  options+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$dir" "${options[@]}" "$@"
cmake --build "$dir" -j"$jobs"
