#!/usr/bin/env python3
"""Reads a `hotbone sim --census` trace and fails when something the process holds grows level
after level: live scene objects, event subscriptions, tweens and routines, and resident memory
after the tenth level.

Loads are compared with loads of the same template started the same way (the first one, a click
on a result panel, or the close of an advert), as the census of each catches the new level at
its own moment. A figure has grown when even its smallest value over the last tenth of such
loads is above its largest over the first tenth: what leaks stays, so every later load shows
it, while a single load that happens to catch an effect or a thrown bone in flight does not
count. Fewer than 20 such loads are listed but not judged.

Usage: scripts/census_check.py TRACE START END [RSS_SLACK_KB|off]
START and END are the run's wall-clock times in seconds; RSS_SLACK_KB (default 1024) is how far
resident memory may rise past its figure at the tenth level, and "off" leaves resident memory
unjudged (under AddressSanitizer it measures the sanitizer's allocator and its quarantine)."""
import json
import sys

FIELDS = ["objects", "subscriptions", "tweens", "routines"]
MIN_LOADS = 20


def main():
    trace, start, end = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
    slack = sys.argv[4] if len(sys.argv) > 4 else "1024"
    slack = None if slack == "off" else int(slack)
    group, started_by, seen, rss = None, "first", {}, []
    for line in open(trace):
        r = json.loads(line)
        if r["kind"] == "click":
            started_by = "after a click"
        elif r["kind"] == "ad" and r.get("event") == "closed":
            started_by = "after an advert"
        elif r["kind"] == "level":
            group = (r["template"], started_by)
        elif r["kind"] == "census":
            seen.setdefault(group, []).append(r)
            rss.append(r["rssKb"])
    if not rss:
        print("no census lines in the trace")
        return 1
    ok = True
    print(f"{len(rss)} level loads in {end - start:.1f} s")
    for key in sorted(seen):
        loads, name = seen[key], f"template {key[0]}, {key[1]}"
        tenth = max(1, len(loads) // 10)
        early, late = loads[:tenth], loads[-tenth:]
        judged = len(loads) >= MIN_LOADS
        for f in FIELDS:
            first, last = max(r[f] for r in early), min(r[f] for r in late)
            if judged and last > first:
                ok = False
                print(f"{name}: {f} grew from at most {first} to at least {last}")
        print(f"{name}: {len(loads)} loads{'' if judged else ' (too few to judge)'}, "
              + ", ".join(f"{f} {min(r[f] for r in loads)}..{max(r[f] for r in loads)}"
                          for f in FIELDS))
    settled = rss[min(10, len(rss) - 1)]
    print(f"resident memory: {rss[0]} kB at the first load, {settled} kB at the tenth, {rss[-1]} kB at the last (max {max(rss)} kB)")
    if slack is not None and rss[-1] > settled + slack:
        ok = False
        print(f"resident memory grew by more than {slack} kB after the tenth level")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
