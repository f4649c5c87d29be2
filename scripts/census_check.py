#!/usr/bin/env python3
"""Reads a `hotbone sim --census` trace and fails when something the process holds grows level
after level: live scene objects, event subscriptions, tweens and routines (per level template,
against the first loads of that template) and resident memory after the tenth level.

Usage: scripts/census_check.py TRACE START END [RSS_SLACK_KB]
START and END are the run's wall-clock times in seconds; RSS_SLACK_KB (default 1024) is how
far resident memory may rise past its figure at the tenth level."""
import json
import sys


def main():
    trace, start, end = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
    slack = int(sys.argv[4]) if len(sys.argv) > 4 else 1024
    template, seen, rss = None, {}, []
    for line in open(trace):
        r = json.loads(line)
        if r["kind"] == "level":
            template = r["template"]
        elif r["kind"] == "census":
            seen.setdefault(template, []).append(r)
            rss.append(r["rssKb"])
    if not rss:
        print("no census lines in the trace")
        return 1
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
    if rss[-1] > settled + slack:
        ok = False
        print(f"resident memory grew by more than {slack} kB after the tenth level")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
