#!/usr/bin/env bash
# Takes the README's screenshots under Xvfb: the start, a chase, a catch, a win and a loss,
# each from an autoplayed window run of fixed frames (so the same build takes the same
# pictures), with 4x multisampling as a phone draws them, even on a software rasteriser.
# Usage: scripts/screens.sh [OUT_DIR] (default docs/screens). Needs a built
# build/app/hotbone, xvfb-run and python3.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/screens}
exe=build/app/hotbone
[ -x "$exe" ] || { echo "screens.sh: build first (scripts/build.sh)" >&2; exit 2; }
command -v xvfb-run >/dev/null || { echo "screens.sh: xvfb-run is missing (apt-get install xvfb)" >&2; exit 2; }
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
size=540x960

# The window's own trace of an autoplayed session, to find when things happen in it.
session() {  # seed frames -> $work/<seed>.jsonl
  XDG_DATA_HOME="$work/xdg-$1" xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$exe" --autoplay --seed "$1" --size "$size" --frames "$2" \
    --record "$work/$1.json" --trace "$work/$1.jsonl" >/dev/null 2>&1
}
# The first frame of a trace record, plus an offset; empty when there is none.
frame_of() {  # seed python-condition offset
  python3 - "$work/$1.jsonl" "$2" "$3" <<'PY'
import json, sys
for line in open(sys.argv[1]):
    r = json.loads(line)
    if eval(sys.argv[2]):
        print(int(r["frame"]) + int(sys.argv[3]))
        break
PY
}
shot() {  # name seed frames
  XDG_DATA_HOME="$work/xdg-shot" xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$exe" --msaa 4 --autoplay --seed "$2" --size "$size" --frames "$3" --data-dir "$work/data-$1" \
    --screenshot "$out/$1.png" >/dev/null 2>&1
  echo "$out/$1.png (seed $2, frame $3)"
}

# The start: before the first touch.
XDG_DATA_HOME="$work/xdg-start" xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$exe" --msaa 4 --size "$size" --frames 40 --data-dir "$work/data-start" --screenshot "$out/start.png" \
  >/dev/null 2>&1
echo "$out/start.png"

win_seed="" loss_seed=""
for seed in 1 2 3 4 5 6 7 8; do
  session "$seed" 5400
  [ -z "$win_seed" ] && [ -n "$(frame_of "$seed" 'r["kind"]=="result" and r["win"]' 0)" ] && win_seed=$seed
  [ -z "$loss_seed" ] && [ -n "$(frame_of "$seed" 'r["kind"]=="result" and not r["win"]' 0)" ] && loss_seed=$seed
  [ -n "$win_seed" ] && [ -n "$loss_seed" ] && break
done
seed=${win_seed:-1}
# A chase: a second and a half after the first throw; a catch: just after the first one.
shot chase "$seed" "$(frame_of "$seed" 'r["kind"]=="throw"' 90)"
shot catch "$seed" "$(frame_of "$seed" 'r["kind"]=="catch"' 12)"
# The results: the win with the winner still in view, then the loss panel.
[ -n "$win_seed" ] && shot win "$win_seed" "$(frame_of "$win_seed" 'r["kind"]=="result" and r["win"]' 40)"
[ -n "$loss_seed" ] && shot loss "$loss_seed" "$(frame_of "$loss_seed" 'r["kind"]=="panel" and r.get("path")=="UI/FailPanel"' 50)"
exit 0
