#!/usr/bin/env python3
"""Reads a `hotbone sim --census` trace and fails when something the process holds grows level
after level: live scene objects, event subscriptions, tweens and routines, and resident memory
after the tenth level.

Loads are compared with loads of the same template started the same way (the first one, a click
on a result panel, or the close of an advert), as the census of each catches the new level at
its own moment. A figure has grown when even its smallest value over the last tenth of such
loads is above its largest over the first tenth: what leaks stays, so every later load shows
it, while a single load that happens to catch an effect or a thrown bone in flight does not
count. Fewer than 20 such loads are listed but not judged, and a trace in which nothing could
be judged fails: it shows nothing.

Usage: scripts/census_check.py [--template T] TRACE START END [RSS_SLACK_KB|off]
       scripts/census_check.py --underloaded TEMPLATES TRACE
START and END are the run's wall-clock times in seconds; RSS_SLACK_KB (default 1024) is how far
resident memory may rise past its figure at the tenth level, and "off" leaves resident memory
unjudged (under AddressSanitizer it measures the sanitizer's allocator and its quarantine).
--template T names the template of a run in which every load is that one template. The second
form prints the templates from 1 to TEMPLATES that no group of the trace loads often enough to
be judged, separated by spaces."""
import json
import sys

FIELDS = ["objects", "subscriptions", "tweens", "routines"]
MIN_LOADS = 20


def read(trace):
    """The census lines by (template, how the load started), and resident memory in order."""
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
    return seen, rss


def underloaded(templates, trace):
    seen, _ = read(trace)
    best = {}
    for (template, _), loads in seen.items():
        best[template] = max(best.get(template, 0), len(loads))
    print(" ".join(str(t) for t in range(1, templates + 1) if best.get(t, 0) < MIN_LOADS))
    return 0


def main():
    args = sys.argv[1:]
    if args[:1] == ["--underloaded"]:
        return underloaded(int(args[1]), args[2])
    label = None
    if args[:1] == ["--template"]:
        label, args = args[1], args[2:]
    trace, start, end = args[0], float(args[1]), float(args[2])
    slack = args[3] if len(args) > 3 else "1024"
    slack = None if slack == "off" else int(slack)
    seen, rss = read(trace)
    if not rss:
        print("no census lines in the trace")
        return 1
    ok = True
    judged_any = False
    print(f"{len(rss)} level loads in {end - start:.1f} s")
    for key in sorted(seen):
        loads, name = seen[key], f"template {label or key[0]}, {key[1]}"
        tenth = max(1, len(loads) // 10)
        early, late = loads[:tenth], loads[-tenth:]
        judged = len(loads) >= MIN_LOADS
        judged_any = judged_any or judged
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
    if not judged_any:
        ok = False
        print(f"nothing judged: no template was loaded {MIN_LOADS} times the same way")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
