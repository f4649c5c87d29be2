#!/usr/bin/env bash
# Plays many levels in one process and checks that nothing it holds grows level after level:
# live scene objects, event subscriptions, tweens and routines (per level template, against the
# loads of that template started the same way) and resident memory (the check:
# scripts/census_check.py). Run by hand: scripts/soak.sh [LEVELS] [SEED]
#
# Past the last template the game draws one of the others at random, so the last template is
# loaded only at its own level, and a short soak loads none often enough. Each template the long
# run leaves unjudged is then played on its own (a copy of the assets in which it is the only
# template) for TOPUP_LEVELS levels (default 40) and judged there. The soak fails on any growth,
# when the long run could judge nothing, and when a template stays unjudged.
set -euo pipefail
cd "$(dirname "$0")/.."
levels=${1:-1000}
seed=${2:-3}
topup=${TOPUP_LEVELS:-40}
for n in "$levels" "$seed" "$topup"; do
  [[ $n =~ ^[0-9]+$ ]] || { echo "usage: scripts/soak.sh [LEVELS] [SEED] (whole numbers)" >&2; exit 2; }
done
hotbone=build/app/hotbone
work=$(mktemp -d /tmp/hotbone_soak.XXXXXX)
trap 'rm -rf "$work"' EXIT
failed=0

start=$(date +%s.%N)
# The game's log goes to a file; it is shown when the run fails.
"$hotbone" sim --levels "$levels" --seed "$seed" --census --trace "$work/trace.jsonl" \
  2>"$work/log" || { tail -n 20 "$work/log"; exit 1; }
end=$(date +%s.%N)
echo "== $levels levels in one run"
scripts/census_check.py "$work/trace.jsonl" "$start" "$end" | tee "$work/check" || failed=1
if grep -q "^nothing judged" "$work/check"; then
  echo "(the long run needs more levels: with $levels, no template was loaded often enough)"
fi

# The templates the game knows: the main scene's MainClient.maxLevel.
templates=$(python3 - <<'PY'
import json
def find(node):
    if isinstance(node, dict):
        if node.get("type") == "MainClient":
            return node.get("maxLevel", 1)
        node = list(node.values())
    if isinstance(node, list):
        for child in node:
            found = find(child)
            if found:
                return found
    return 0
print(find(json.load(open("assets/Scenes/Main.json"))))
PY
)
unjudged=$(scripts/census_check.py --underloaded "$templates" "$work/trace.jsonl")
for t in $unjudged; do
  # A copy of the assets whose one template is template $t.
  copy=$work/assets-$t
  cp -r assets "$copy"
  cp "assets/Level/Level_$t.json" "$copy/Level/Level_1.json"
  python3 - "$copy/Scenes/Main.json" <<'PY'
import json, sys
path = sys.argv[1]
scene = json.load(open(path))
def only_one(node):
    if isinstance(node, dict):
        if node.get("type") == "MainClient":
            node["maxLevel"] = 1
        for child in node.values():
            only_one(child)
    elif isinstance(node, list):
        for child in node:
            only_one(child)
only_one(scene)
json.dump(scene, open(path, "w"), indent=1)
PY
  echo "== template $t on its own, $topup levels (the long run loaded it too seldom to judge)"
  start=$(date +%s.%N)
  "$hotbone" sim --assets "$copy" --levels "$topup" --seed "$seed" --census \
    --trace "$work/trace-$t.jsonl" 2>"$work/log" || { tail -n 20 "$work/log"; exit 1; }
  end=$(date +%s.%N)
  scripts/census_check.py --template "$t" "$work/trace-$t.jsonl" "$start" "$end" || failed=1
  still=$(scripts/census_check.py --underloaded 1 "$work/trace-$t.jsonl")
  if [ -n "$still" ]; then
    echo "template $t: still too few loads to judge in $topup levels"
    failed=1
  fi
done
if [ "$failed" -ne 0 ]; then
  echo "soak: FAILED"
  exit 1
fi
echo "soak: every one of the $templates templates judged; nothing grew"
