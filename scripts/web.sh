#!/usr/bin/env bash
# Builds the game for the browser with Debian's emscripten into build-web/site/: index.html
# and what it loads (hotbone.js, .wasm, .worker.js and .data, the packed assets and fonts).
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
# The CJK fallback font cut down to the characters the game's own texts use (the toasts): a
# few kilobytes instead of the whole 5 MB face. Made again at every build, so that a text
# added to the sources or the assets is drawn too.
cjk=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc
mkdir -p build-web/font
/usr/bin/python3 - "$cjk" build-web/font/cjk-subset.ttf game app engine assets <<'PY'
import os, sys
from fontTools import subset

face, out, roots = sys.argv[1], sys.argv[2], sys.argv[3:]
chars = {"\ufffd"}  # the replacement mark, drawn for any character the fonts lack
for root in roots:
    for folder, _, files in os.walk(root):
        for name in files:
            try:
                with open(os.path.join(folder, name), encoding="utf-8") as f:
                    chars.update(c for c in f.read() if ord(c) > 126)
            except (UnicodeDecodeError, OSError):
                pass  # not text
options = subset.Options()
options.font_number = 0
font = subset.load_font(face, options)
cutter = subset.Subsetter(options)
cutter.populate(unicodes=[ord(c) for c in chars])
cutter.subset(font)
subset.save_font(font, out, options)
PY
options=(-DCMAKE_BUILD_TYPE=Release "-DHOTBONE_LIBS_SOURCE_DIR=$src"
  "-DHOTBONE_WEB_FALLBACK_FONT=$PWD/build-web/font/cjk-subset.ttf")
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
