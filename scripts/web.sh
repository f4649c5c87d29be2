#!/usr/bin/env bash
# Builds the game for the browser with Debian's emscripten into build-web/site/: index.html
# and what it loads (hotbone.js, .wasm, .worker.js and .data, the packed assets and font).
# The C libraries are built from their Debian source packages (scripts/lib-sources.sh, into
# build-web/src). scripts/serve-web.sh serves the folder. Extra arguments go to cmake's
# configure step; WEB_NODE=1 also builds build-web/game/app/hotbone-node.js, the same program
# for node (the headless sim).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh web
# Debian's emscripten runs its JavaScript tools under the machine's node.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
src=$PWD/build-web/src
scripts/lib-sources.sh "$src" >/dev/null
jobs=$(nproc 2>/dev/null || echo 2)
dir=build-web/game
options=(-DCMAKE_BUILD_TYPE=Release "-DHOTBONE_LIBS_SOURCE_DIR=$src")
if [ ! -f "$dir/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then
  options+=(-G Ninja)
fi
emcmake cmake -S . -B "$dir" "${options[@]}" "$@" >/dev/null
targets=(hotbone)
if [ "${WEB_NODE:-0}" = 1 ]; then targets+=(hotbone_node); fi
cmake --build "$dir" -j"$jobs" --target "${targets[@]}"
site=build-web/site
rm -rf "$site"
mkdir -p "$site"
cp web/index.html "$dir"/app/hotbone.js "$dir"/app/hotbone.wasm "$dir"/app/hotbone.worker.js \
  "$dir"/app/hotbone.data "$site"/
echo "web build: $site ($(du -sh "$site" | cut -f1)); serve it with scripts/serve-web.sh"
