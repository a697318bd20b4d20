#!/usr/bin/env python3
"""Measures how many random courses pass the proving the game gives them, with `simulate`.

  tools/random_courses.py [--courses N] [--first S] [--jobs J] [--binary build/marble-race]

For each seed S .. S + N - 1 it races `random:SEED` as the game proves it before the
picker offers it: 40 races (race seeds 1 to 40) of the same 8 plain marbles, no favourite.
A course passes when every marble of every race is through within 120 game seconds and
the median winner time is 25 to 80 s. Prints each course's figures and the pass rate.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

NAMES = ["Red", "Blue", "Green", "Yellow", "Purple", "Orange", "Pink", "Cyan"]
COLOURS = ["#FF0000", "#0000FF", "#008000", "#FFFF00", "#800080", "#FFA500", "#FFC0CB", "#00FFFF"]
RACES = 40
LIMIT = 120.0
MEDIAN = (25.0, 80.0)


def make_store(binary, folder):
    items = [{"selectedBorder": None, "name": n, "color": c, "imageBase64": ""} for n, c in zip(NAMES, COLOURS)]
    doc = json.dumps({"items": items}, separators=(",", ":"))
    for key in ("marbles", "racingMarbles"):
        subprocess.run([binary, "prefs", "--data-dir", folder, "set-string", key, doc], check=True,
                       stdout=subprocess.DEVNULL)


def prove(binary, folder, seed):
    cmd = [binary, "simulate", "--data-dir", folder, "--races", str(RACES), "--seed", "1", "--roster",
           ",".join(NAMES), "--favourite", "none", "--course", "random:%d" % seed, "--json"]
    races = json.loads(subprocess.run(cmd, check=True, capture_output=True, text=True).stdout)["races"]
    times = [r["winnerTime"] for r in races if r["winnerTime"] is not None]
    slowest = max((t if t is not None else float("inf")) for r in races for t in r["finishTimes"].values())
    median = statistics.median(times) if len(times) == len(races) else None
    ok = slowest <= LIMIT and median is not None and MEDIAN[0] <= median <= MEDIAN[1]
    return seed, ok, median, slowest


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--courses", type=int, default=200)
    ap.add_argument("--first", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=3)
    ap.add_argument("--binary", default=os.path.join(os.path.dirname(__file__), "..", "build", "marble-race"))
    args = ap.parse_args()
    with tempfile.TemporaryDirectory() as folder:
        make_store(args.binary, folder)
        seeds = range(args.first, args.first + args.courses)
        with ThreadPoolExecutor(args.jobs) as pool:
            results = list(pool.map(lambda s: prove(args.binary, folder, s), seeds))
    passed = 0
    for seed, ok, median, slowest in results:
        passed += ok
        print("random:%-12d %-5s median winner %6s s  slowest marble %6s s" %
              (seed, "pass" if ok else "FAIL", "%.1f" % median if median is not None else "-",
               "%.1f" % slowest if slowest != float("inf") else "never"))
    medians = [m for _, _, m, _ in results if m is not None]
    print("\n%d of %d courses pass (%.1f %%); median of the median winner times %.1f s" %
          (passed, len(results), 100.0 * passed / len(results), statistics.median(medians) if medians else 0))
    return 0


if __name__ == "__main__":
    sys.exit(main())
