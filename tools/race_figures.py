#!/usr/bin/env python3
"""Prints the figures by which the race course is judged, measured with `simulate`.

  tools/race_figures.py [--races N] [--seed S] [--jobs J] [--course NAME|all] [--binary build/marble-race]

Measures one course (--course NAME, default marble-run) or each of the game's courses in
turn (--course all; each is judged on its own).

Runs `simulate --jobs J` (J races at once on J threads of one process; default: every
core) on a scratch data folder of 14 marbles:
  1. N races of 8 marbles with --favourite none: winner times, wins per roster position
     (each within 3 points of 1/8?) and their chi-square, lead changes, close finishes;
  2. N races of 8 marbles with the first of them as the favourite: its win rate;
  3. N races with rosters of 2 to 14 marbles: every race has a winner within 120 game
     seconds, and the marbles that never finished within 180 game seconds;
and the speed of `simulate` on one core (`--jobs 1`: game seconds simulated per wall second).
Exits 1 when a figure misses its goal. The default of 2,000 races is the full measure.
Under 500 races (the short form that CI runs) the figures that need many races (fairness
and speed) are printed but not judged; every race ending and the race length still are.
"""
import argparse
import json
import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time

NAMES = ["Red", "Blue", "Green", "Yellow", "Purple", "Orange", "Pink", "Cyan", "Lime", "Navy", "Teal", "Maroon",
         "Olive", "Silver"]
COLOURS = ["#FF0000", "#0000FF", "#008000", "#FFFF00", "#800080", "#FFA500", "#FFC0CB", "#00FFFF", "#00FF00",
           "#000080", "#008080", "#800000", "#808000", "#C0C0C0"]
RACE_LIMIT = 180.0  # simulate stops a race here


def make_store(binary, folder):
    items = [{"selectedBorder": None, "name": n, "color": c, "imageBase64": ""} for n, c in zip(NAMES, COLOURS)]
    doc = json.dumps({"items": items}, separators=(",", ":"))
    for key in ("marbles", "racingMarbles"):
        subprocess.run([binary, "prefs", "--data-dir", folder, "set-string", key, doc], check=True,
                       stdout=subprocess.DEVNULL)


COURSE = None  # the course being measured (--course); None: the stored choice


def simulate(binary, folder, seed, races, roster, favourite, jobs=None):
    """One simulate process of `jobs` threads (None: simulate's default); returns (races, wall seconds)."""
    cmd = [binary, "simulate", "--data-dir", folder, "--races", str(races), "--seed", str(seed), "--roster",
           ",".join(roster), "--favourite", favourite, "--json"]
    if jobs is not None:
        cmd += ["--jobs", str(jobs)]
    if COURSE is not None:
        cmd += ["--course", COURSE]
    start = time.monotonic()
    out = subprocess.run(cmd, check=True, capture_output=True, text=True).stdout
    return json.loads(out)["races"], time.monotonic() - start


def run_batch(binary, folder, jobs, seed, count, roster, favourite):
    """`count` races from `seed` on, on `jobs` threads of one simulate process."""
    races, _ = simulate(binary, folder, seed, count, roster, favourite, jobs)
    return races


def race_length(r):
    times = list(r["finishTimes"].values())
    return RACE_LIMIT if any(t is None for t in times) else max(times)


def course_names():
    """The game's courses: the course files of assets/courses, marble-run first."""
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "courses")
    names = sorted(f[:-5] for f in os.listdir(folder) if f.endswith(".json"))
    return sorted(names, key=lambda n: n != "marble-run")


def main():
    global COURSE
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--races", type=int, default=2000)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=None, help="races at once (default: simulate's, every core)")
    ap.add_argument("--course", default="marble-run", help="a course name, or all")
    ap.add_argument("--binary", default=os.path.join(os.path.dirname(__file__), "..", "build", "marble-race"))
    a = ap.parse_args()
    ok = True
    for course in course_names() if a.course == "all" else [a.course]:
        COURSE = course
        print(f"==== course {course} ====")
        good = measure(a)
        print(f"course {course}: " + ("all figures hold" if good else "SOME FIGURES MISS THEIR GOAL"))
        ok &= good
    print("all figures hold" if ok else "SOME FIGURES MISS THEIR GOAL")
    return 0 if ok else 1


def measure(a):
    """The figures of the course COURSE; True when each holds."""
    ok = True
    with tempfile.TemporaryDirectory() as folder:
        make_store(a.binary, folder)
        eight = NAMES[:8]

        # 1. Fairness and excitement, no favourite.
        fair = run_batch(a.binary, folder, a.jobs, a.seed, a.races, eight, "none")
        n = len(fair)
        wins = [0] * 8
        for r in fair:
            if r["winner"] is not None:
                wins[r["roster"].index(r["winner"])] += 1
        expected = n / 8
        chi2 = sum((w - expected) ** 2 / expected for w in wins)
        print(f"fairness: {n} races of 8 marbles, --favourite none")
        worst = 0.0
        for i, w in enumerate(wins):
            share = 100.0 * w / n
            worst = max(worst, abs(share - 12.5))
            print(f"  position {i + 1} ({eight[i]}): {w} wins, {share:.2f} %")
        print(f"  largest distance from 12.5 %: {worst:.2f} points (goal: within 3)")
        print(f"  chi-square of the eight counts: {chi2:.2f} (7 degrees of freedom; 14.07 is the 5 % level)")
        judged = n >= 500
        ok &= worst <= 3.0 or not judged
        winner_times = [r["winnerTime"] for r in fair if r["winnerTime"] is not None]
        med = statistics.median(winner_times)
        print(f"race length: median winner time {med:.2f} game s (goal 30 to 70), "
              f"quartiles {statistics.quantiles(winner_times, n=4)[0]:.2f} / "
              f"{statistics.quantiles(winner_times, n=4)[2]:.2f}, range {min(winner_times):.2f} to "
              f"{max(winner_times):.2f}")
        ok &= 30.0 <= med <= 70.0
        leads = [r["leadChanges"] for r in fair]
        print(f"excitement: median lead changes {statistics.median(leads)} (goal: 4 or more), "
              f"mean {statistics.mean(leads):.2f}")
        ok &= statistics.median(leads) >= 4 or not judged
        close = 0
        for r in fair:
            times = sorted(t for t in r["finishTimes"].values() if t is not None)
            if len(times) >= 2 and times[1] - times[0] <= 0.5:
                close += 1
        print(f"  first two within 0.5 game s: {close} of {n} races ({100.0 * close / n:.1f} %)")
        # Speed: one race at a time on one thread, so that the other races do not share its CPU.
        speed_races = min(a.races, 100)
        speeds, per_cpu = [], []
        for _ in range(3):
            before = resource.getrusage(resource.RUSAGE_CHILDREN)
            rs, wall = simulate(a.binary, folder, a.seed, speed_races, eight, "none", jobs=1)
            after = resource.getrusage(resource.RUSAGE_CHILDREN)
            game = sum(race_length(r) for r in rs)
            cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
            speeds.append(game / wall)
            per_cpu.append(game / cpu)
        print(f"speed: {statistics.median(speeds):.0f} game s per wall s (median of 3 runs of --jobs 1, "
              f"{speed_races} races of 8 marbles each; goal 500 or more); "
              f"{statistics.median(per_cpu):.0f} game s per second of its own processor time; "
              f"load average {os.getloadavg()[0]:.1f} on {os.cpu_count()} processors")
        ok &= statistics.median(speeds) >= 500.0 or not judged

        # 2. The favourite.
        fav = run_batch(a.binary, folder, a.jobs, a.seed, a.races, eight, eight[0])
        fav_wins = sum(1 for r in fav if r["winner"] == eight[0])
        print(f"favourite: {eight[0]} (gravity scale 1.5 until a bounce pad) won {fav_wins} of {len(fav)} races "
              f"({100.0 * fav_wins / len(fav):.1f} %; an even share is 12.5 %)")

        # 3. Every race ends, rosters of 2 to 14 marbles.
        sizes = list(range(2, 15))
        mixed = []
        per_size = max(1, -(-a.races // len(sizes)))  # rounded up: at least --races in all
        for k in sizes:
            rs = run_batch(a.binary, folder, a.jobs, a.seed + 100000 * k, per_size, NAMES[:k], "none")
            mixed += rs
        no_winner = [r["seed"] for r in mixed if r["winnerTime"] is None or r["winnerTime"] > 120.0]
        stuck = sum(1 for r in mixed for t in r["finishTimes"].values() if t is None)
        total = sum(len(r["finishTimes"]) for r in mixed)
        print(f"every race ends: {len(mixed)} races of 2 to 14 marbles ({per_size} of each size): "
              f"{len(mixed) - len(no_winner)} with a winner within 120 game s"
              + (f"; without: seeds {no_winner[:10]}" if no_winner else ""))
        print(f"  marbles that never finished within {RACE_LIMIT:.0f} game s: {stuck} of {total} (goal: none)")
        for r in mixed:
            late = [name for name, t in r["finishTimes"].items() if t is None]
            if late:
                print(f"    seed {r['seed']}, {len(r['roster'])} marbles: {', '.join(late)}")
        ok &= not no_winner and stuck == 0
        print(f"summary | {COURSE} | {med:.1f} s | {worst:.2f} | {statistics.median(leads)} | "
              f"{100.0 * fav_wins / len(fav):.1f} % | {len(mixed) - len(no_winner)} of {len(mixed)} | "
              f"{stuck} of {total} |")
    if not judged:
        print(f"(fairness and speed not judged over {n} races: the full measure is 500 races or more)")
    return ok


if __name__ == "__main__":
    sys.exit(main())
