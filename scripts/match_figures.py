#!/usr/bin/env python3
"""Plays autoplay matches headless with `--positions` and measures what a person watching them
would notice:

- bodies after a fall: how far the body (the collider the game moves) slid from where the fall
  began, and how far it got from the hips of the figure as drawn;
- bodies after a catch: the same, from the catch to the end of the level;
- AI players stuck: the share of AI running time (whole seconds of `Run`) in which an AI player
  made less than 2 units of progress in that second;
- dog stalls: stretches of 2 s or more in which the chasing dog moved less than 1 unit while its
  quarry was more than 1 unit away.

Usage: scripts/match_figures.py [--exe build/app/hotbone] [--levels 1-5] [--seeds 1-50]
                                [--frames 7200] [--every 3] [--jobs 8]
Each run is `hotbone sim --level L --autoplay --seed S --frames F --positions E --trace -`.
Prints one table per figure, per level and over all."""
import argparse
import json
import math
import os
import statistics
import subprocess
import sys
from concurrent.futures import ProcessPoolExecutor

STUCK_SPEED = 2.0  # units per second of progress below which a running AI is stuck
STALL_SECONDS = 2.0
STALL_MOVE = 1.0
STALL_REACH = 1.0


def flat(a, b):
    return math.hypot(a[0] - b[0], a[2] - b[2])


def span(text):
    lo, _, hi = text.partition("-")
    return range(int(lo), int(hi or lo) + 1)


class Level:
    """One level of a run, from its cast line to the next."""

    def __init__(self, template, cast, self_name, dog):
        self.template, self.cast, self.self_name, self.dog = template, cast, self_name, dog
        self.samples = {}  # name -> list of (frame, record)
        self.caught = {}  # name -> frame of the catch
        self.started = None


def read_run(lines):
    levels, level, template = [], None, None
    for line in lines:
        r = json.loads(line)
        kind = r["kind"]
        if kind == "level":
            template = r["template"]
        elif kind == "cast":
            level = Level(template, r["players"], r["self"], r["dog"])
            levels.append(level)
        elif level is None:
            continue
        elif kind == "pos":
            level.samples.setdefault(r["name"], []).append((r["frame"], r))
        elif kind == "catch":
            level.caught.setdefault(r["player"], r["frame"])
        elif kind == "event" and r.get("name") == "GAME_START" and level.started is None:
            level.started = r["frame"]
    return levels


def falls_of(level):
    """(slide, gap) of every fall: body from where the fall began, body from the hips."""
    out = []
    for name in level.cast:
        run = None
        for frame, r in level.samples.get(name, []):
            if name in level.caught and frame >= level.caught[name]:
                break
            if r["state"] == "Fall":
                if run is None:
                    run = [r["body"], 0.0, 0.0]
                run[1] = max(run[1], flat(r["body"], run[0]))
                run[2] = max(run[2], flat(r["body"], r["hips"]))
            elif run is not None:
                out.append((run[1], run[2]))
                run = None
        if run is not None:
            out.append((run[1], run[2]))
    return out


def catches_of(level):
    out = []
    for name, at in level.caught.items():
        start, slide, gap = None, 0.0, 0.0
        for frame, r in level.samples.get(name, []):
            if frame < at:
                continue
            if start is None:
                start = r["body"]
            slide = max(slide, flat(r["body"], start))
            gap = max(gap, flat(r["body"], r["hips"]))
        if start is not None:
            out.append((slide, gap))
    return out


def stuck_of(level, every):
    """(running seconds, stuck seconds) of the AI players."""
    window = max(1, round(60 / every))
    running = stuck = 0
    for name in level.cast:
        if name == level.self_name:
            continue
        s = level.samples.get(name, [])
        for i in range(0, len(s) - window, window):
            part = s[i : i + window + 1]
            if part[-1][0] - part[0][0] != window * every:
                continue
            if any(r["state"] != "Run" for _, r in part):
                continue
            running += 1
            if flat(part[-1][1]["body"], part[0][1]["body"]) < STUCK_SPEED:
                stuck += 1
    return running, stuck


def stalls_of(level, every):
    """Lengths in seconds of the dog's stalls."""
    dog = level.samples.get(level.dog, [])
    bodies = {n: dict((f, r["body"]) for f, r in level.samples.get(n, [])) for n in level.cast}
    window = max(1, round(STALL_SECONDS * 60 / every))
    stalled = [False] * len(dog)
    for i in range(len(dog) - window):
        part = dog[i : i + window + 1]
        if part[-1][0] - part[0][0] != window * every:
            continue
        if any(r["state"] != "chase" for _, r in part):
            continue
        target = part[0][1]["target"]
        if any(r["target"] != target for _, r in part) or target not in bodies:
            continue
        if flat(part[-1][1]["body"], part[0][1]["body"]) >= STALL_MOVE:
            continue
        far = all(
            f in bodies[target] and flat(bodies[target][f], r["body"]) > STALL_REACH for f, r in part
        )
        if far:
            for k in range(i, i + window + 1):
                stalled[k] = True
    out, length = [], 0
    for i, s in enumerate(stalled + [False]):
        if s:
            length += 1
        elif length:
            out.append(((length - 1) * every / 60, dog[i - length][0]))
            length = 0
    return out


def one(args):
    exe, level, seed, frames, every = args
    cmd = [exe, "sim", "--level", str(level), "--autoplay", "--seed", str(seed), "--frames",
           str(frames), "--positions", str(every), "--trace", "-"]
    p = subprocess.run(cmd, capture_output=True, text=True)
    if p.returncode != 0:
        return level, seed, None, p.stderr.strip()
    lines = [l for l in p.stdout.splitlines() if l.startswith("{")]
    result = {"falls": [], "catches": [], "running": 0, "stuck": 0, "stalls": []}
    for lv in read_run(lines):
        result["falls"] += falls_of(lv)
        result["catches"] += catches_of(lv)
        running, stuck = stuck_of(lv, every)
        result["running"] += running
        result["stuck"] += stuck
        result["stalls"] += [(seed, s, f) for s, f in stalls_of(lv, every)]
    return level, seed, result, ""


def share(values, limit):
    return 100.0 * sum(v > limit for v in values) / len(values) if values else 0.0


def describe(values):
    if not values:
        return "n=0"
    return (f"n={len(values)} >0.5: {share(values, 0.5):5.1f}% >2: {share(values, 2):5.1f}% "
            f">5: {share(values, 5):5.1f}% median {statistics.median(values):5.2f} "
            f"max {max(values):5.2f}")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--exe", default=os.path.join(os.path.dirname(__file__), "..", "build", "app",
                                                  "hotbone"))
    ap.add_argument("--levels", default="1-5")
    ap.add_argument("--seeds", default="1-50")
    ap.add_argument("--frames", type=int, default=7200)
    ap.add_argument("--every", type=int, default=3)
    ap.add_argument("--jobs", type=int, default=8)
    a = ap.parse_args()
    runs = [(a.exe, l, s, a.frames, a.every) for l in span(a.levels) for s in span(a.seeds)]
    per = {}
    with ProcessPoolExecutor(a.jobs) as pool:
        for level, seed, result, err in pool.map(one, runs):
            if result is None:
                last = err.splitlines()[-1] if err else "no output"
                print(f"level {level} seed {seed} failed: {last}", file=sys.stderr)
                continue
            agg = per.setdefault(level, {"falls": [], "catches": [], "running": 0, "stuck": 0,
                                         "stalls": []})
            for k in ("falls", "catches", "stalls"):
                agg[k] += result[k]
            agg["running"] += result["running"]
            agg["stuck"] += result["stuck"]
    total = {"falls": [], "catches": [], "running": 0, "stuck": 0, "stalls": []}
    for agg in per.values():
        for k in total:
            total[k] += agg[k]
    rows = sorted(per.items()) + [("all", total)]
    for title, pick in (("fall: body slide from where the fall began", lambda g: [f[0] for f in g["falls"]]),
                        ("fall: body to hips", lambda g: [f[1] for f in g["falls"]]),
                        ("catch: body slide after the catch", lambda g: [c[0] for c in g["catches"]]),
                        ("catch: body to hips", lambda g: [c[1] for c in g["catches"]])):
        print(title)
        for name, g in rows:
            print(f"  level {name}: {describe(pick(g))}")
    print(f"AI running seconds with < {STUCK_SPEED:g} units of progress")
    for name, g in rows:
        pct = 100.0 * g["stuck"] / g["running"] if g["running"] else 0.0
        print(f"  level {name}: {g['stuck']} of {g['running']} s = {pct:.1f}%")
    print(f"dog stalls of {STALL_SECONDS:g} s or more (moved < {STALL_MOVE:g} unit, quarry farther "
          f"than {STALL_REACH:g})")
    for name, g in rows:
        stalls = g["stalls"]
        longest = max((d for _, d, _ in stalls), default=0)
        where = ", ".join(f"seed {s} frame {f}" for s, _, f in sorted(stalls)[:6])
        print(f"  level {name}: {len(stalls)} stalls, longest {longest:.1f} s" +
              (f" ({where})" if where else ""))


if __name__ == "__main__":
    main()
