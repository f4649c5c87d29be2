#!/usr/bin/env bash
# Plays many levels in one process and checks that nothing it holds grows level after level:
# live scene objects, event subscriptions, tweens and routines (per level template, against the
# first loads of that template) and resident memory. Run by hand: scripts/soak.sh [LEVELS] [SEED]
set -euo pipefail
cd "$(dirname "$0")/.."
levels=${1:-1000}
seed=${2:-3}
trace=$(mktemp /tmp/hotbone_soak.XXXXXX)
trap 'rm -f "$trace"' EXIT
start=$(date +%s.%N)
build/app/hotbone sim --levels "$levels" --seed "$seed" --census --trace "$trace"
end=$(date +%s.%N)
python3 - "$trace" "$levels" "$start" "$end" <<'PY'
import json, sys
trace, levels, start, end = sys.argv[1], int(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4])
template, seen, rss = None, {}, []
for line in open(trace):
    r = json.loads(line)
    if r["kind"] == "level":
        template = r["template"]
    elif r["kind"] == "census":
        seen.setdefault(template, []).append(r)
        rss.append(r["rssKb"])
fields = ["objects", "subscriptions", "tweens", "routines"]
ok = True
print(f"{sum(len(v) for v in seen.values())} level loads in {end - start:.1f} s")
for t in sorted(seen):
    loads = seen[t]
    early = loads[: max(1, len(loads) // 10)]
    for f in fields:
        first, worst = max(r[f] for r in early), max(r[f] for r in loads)
        if worst > first:
            ok = False
            print(f"template {t}: {f} grew from {first} to {worst}")
    print(f"template {t}: {len(loads)} loads, objects {min(r['objects'] for r in loads)}..{max(r['objects'] for r in loads)}, "
          f"subscriptions {max(r['subscriptions'] for r in loads)}, tweens {max(r['tweens'] for r in loads)}, routines {max(r['routines'] for r in loads)}")
settled = rss[min(10, len(rss) - 1)]
print(f"resident memory: {rss[0]} kB at the first load, {settled} kB at the tenth, {rss[-1]} kB at the last (max {max(rss)} kB)")
if rss[-1] > settled + 1024:
    ok = False
    print("resident memory grew by more than 1 MiB after the tenth level")
sys.exit(0 if ok else 1)
PY
