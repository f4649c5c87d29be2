#!/usr/bin/env bash
# Writes the seed inputs of the content fuzzer into a folder (default fuzz/corpus): every
# shipped template, material and animator controller, and a few pointer scripts, each behind
# the byte that picks its loader (see fuzz/ContentFuzzTarget.cpp).
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-fuzz/corpus}
mkdir -p "$out"

seed() {  # seed KIND NAME < content
  { printf '%s' "$1"; cat; } >"$out/seed-$2"
}

for f in assets/Level/*.json assets/UI/*.json assets/Characters/*.json assets/Decor/*.json \
  assets/Effects/*.json assets/effects/*.json assets/Material/*.json assets/Services/*.json; do
  name=${f#assets/}
  seed 0 "${name//\//_}" <"$f"
done
for f in assets/Scenes/*.json; do
  name=${f#assets/}
  seed 1 "${name//\//_}" <"$f"
done
for f in assets/Animator/*.json; do
  name=${f#assets/}
  seed 2 "${name//\//_}" <"$f"
done

# Pointer scripts: a plain list, a recording with every kind of event, and a broken one.
seed 3 script-list.json <<'JSON'
[{"frame": 9, "op": "up", "x": 3, "y": 4},
 {"frame": 2, "op": "down", "x": 1, "y": 2}, {"frame": 5, "op": "move", "x": 2.5, "y": 3}]
JSON
seed 3 script-tap.json <<'JSON'
[{"frame":20,"op":"down","x":540,"y":700},{"frame":40,"op":"up","x":540,"y":700}]
JSON
seed 3 script-recording.json <<'JSON'
{"seed":18446744073709551615,"level":7,"gold":1234,"screen":[540,960],"frames":4321,"events":[
{"frame":3,"op":"down","x":270,"y":403.19998},
{"frame":5,"op":"pause"},
{"frame":9,"op":"resume"},
{"frame":9,"op":"move","x":229.14886,"y":-3.5},
{"frame":12,"op":"screen","width":720,"height":1280},
{"frame":14,"op":"up","x":0.33333334,"y":0.6666667}
]}
JSON
seed 3 script-bad-number.json <<'JSON'
[{"frame": 1, "op": "down", "x": 1, "y": 2}, {"frame": 1, "op": "up", "x": 0, "y": 1e400}]
JSON
