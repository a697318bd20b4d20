#!/usr/bin/env python3
"""Processes sharing one data folder: a game racing and recording race after race, second
games started beside it again and again, `prefs set-string` loops writing keys of their
own, and `history` / `stats` / `prefs list` readers, all while the game runs.

The loops start once the game is racing and go on until it has quit, so every one of
them runs beside it. Checks afterwards:
- every second game refused the folder (status 1 and its line), and the game itself ran
  its races and exited 0;
- no write is lost: every key a loop was told was written is stored with its last value;
- no process said "database is locked" or failed (any output, the game's log too);
- every reader's `history --json` and `stats --json` parsed, and the races a reader saw
  never went down in number nor beyond the game's;
- the store passes SQLite's integrity check and holds each of the game's races once, with
  its whole roster.

Usage: two_process_harness.py BINARY [--races N] [--writers N] [--readers N]
(the short form, run by CI through tests/e2e/two_processes.sh, is the default).
"""
import argparse
import json
import os
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time

ROSTER = (("Ruby", "#E0115F"), ("Jade", "#00A86B"))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--races", type=int, default=10, help="races the game runs")
    parser.add_argument("--writers", type=int, default=3)
    parser.add_argument("--readers", type=int, default=2)
    args = parser.parse_args()
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    work = tempfile.mkdtemp(prefix="two-processes-")
    data = os.path.join(work, "data")
    os.makedirs(data)
    failures = []
    lock = threading.Lock()
    counts = {"writes": 0, "reads": 0, "refused": 0}

    def fail(why):
        with lock:
            failures.append(why)

    def run(*cmd):
        return subprocess.run([args.binary, *cmd], capture_output=True, env=env, timeout=120)

    def said_locked(text):
        return "locked" in text.lower()

    two = json.dumps({"items": [{"selectedBorder": None, "name": n, "color": c, "imageBase64": ""}
                                for n, c in ROSTER]})
    run("prefs", "--data-dir", data, "set-string", "marbles", two)
    run("prefs", "--data-dir", data, "set-string", "racingMarbles", two)

    # The game races on and on: each race is recorded as its scene goes (Continue).
    script = os.path.join(work, "game.script")
    with open(script, "w") as f:
        f.write("until lobbyPanel 30\n")
        for _ in range(args.races):
            f.write("click playButton\nclick startRaceButton\nuntil continueButton 400\n"
                    "click continueButton\nuntil lobbyPanel 30\n")
        # The game still holds the folder when it writes this, just before it quits.
        f.write(f"dump {os.path.join(work, 'quitting.json')}\n")
        f.write("quit\n")
    game_log = os.path.join(work, "game.log")
    game = subprocess.Popen([args.binary, "--headless", "--data-dir", data, "--log", game_log,
                             "--script", script], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env)
    game_out = []
    pump = threading.Thread(target=lambda: game_out.append(game.stdout.read()))
    pump.start()
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline and game.poll() is None:
        if os.path.exists(game_log) and "Race seed" in open(game_log, errors="replace").read():
            break
        time.sleep(0.02)
    else:
        fail("the game did not start racing")

    def running():
        return game.poll() is None

    quitting = os.path.join(work, "quitting.json")

    def second_games():
        while not os.path.exists(quitting):
            p = run("--headless", "--data-dir", data, "--quit-after", "1")
            out = (p.stdout + p.stderr).decode(errors="replace")
            # A second game that ended after the first began to quit may have had the
            # folder to itself; one that ended before had it beside the first.
            if os.path.exists(quitting):
                return
            if p.returncode != 1 or "already running with this data folder" not in out:
                with open(os.path.join(work, "second-game.out"), "w") as f:
                    f.write(out)
                fail(f"a second game ran beside the first (status {p.returncode}): {out[-200:]}")
                return
            with lock:
                counts["refused"] += 1
            if not running():
                return
            time.sleep(0.2)

    written = {}

    def writer(w):
        i = 0
        while i == 0 or running():
            key, value = f"harness.w{w}", f"value {i}"
            p = run("prefs", "--data-dir", data, "set-string", key, value)
            out = (p.stdout + p.stderr).decode(errors="replace")
            if p.returncode != 0 or said_locked(out):
                fail(f"writer {w} write {i}: status {p.returncode}: {out[:200]}")
                return
            with lock:
                written[key] = value
                counts["writes"] += 1
            i += 1

    def reader(r):
        seen = 0
        i = 0
        while i == 0 or running():
            for cmd in (("history", "--json"), ("stats", "--json"), ("prefs", "list")):
                p = run(cmd[0], "--data-dir", data, *cmd[1:])
                out = (p.stdout + p.stderr).decode(errors="replace")
                if p.returncode != 0 or said_locked(out):
                    fail(f"reader {r} {cmd[0]} {i}: status {p.returncode}: {out[:200]}")
                    return
                try:
                    document = json.loads(p.stdout)
                except ValueError:
                    fail(f"reader {r} {cmd[0]} {i} printed no JSON document: {out[:200]}")
                    return
                if cmd[0] == "history":
                    races = len(document["races"])
                    if races < seen or races > args.races:
                        fail(f"reader {r} saw {races} races after {seen} (the game runs {args.races})")
                        return
                    seen = races
                with lock:
                    counts["reads"] += 1
            i += 1

    threads = [threading.Thread(target=second_games)]
    threads += [threading.Thread(target=writer, args=(w,)) for w in range(args.writers)]
    threads += [threading.Thread(target=reader, args=(r,)) for r in range(args.readers)]
    for t in threads:
        t.start()
    try:
        game.wait(timeout=600)
    except subprocess.TimeoutExpired:
        game.kill()
        fail("the game did not end its races within 600 s")
    for t in threads:
        t.join()
    pump.join()
    log_text = open(game_log, errors="replace").read()
    text = b"".join(game_out).decode(errors="replace") + log_text
    if game.returncode != 0:
        fail(f"the game exited {game.returncode}: {text[-300:]}")
    if said_locked(text):
        fail("the game said the database is locked")
    winners = log_text.count("Race winner:")
    if winners != args.races:
        fail(f"the game's log names {winners} winners for {args.races} races")

    listed = json.loads(run("prefs", "--data-dir", data, "list").stdout)
    for key, value in written.items():
        if listed.get(key) != value:
            fail(f"{key} is {listed.get(key)!r}, not the last value written, {value!r}")
    db = sqlite3.connect(os.path.join(data, "preferences.sqlite3"))
    if db.execute("PRAGMA integrity_check").fetchone()[0] != "ok":
        fail("the store fails the integrity check")
    races = db.execute("SELECT id, seed, played_at FROM race_history").fetchall()
    if len(races) != args.races or len({(seed, at) for _, seed, at in races}) != len(races):
        fail(f"{len(races)} races stored for the game's {args.races}: {races}")
    for race_id, slots in db.execute("SELECT id, (SELECT group_concat(slot) FROM race_history_marbles"
                                     " WHERE race_id = race_history.id) FROM race_history"):
        got = sorted(int(s) for s in (slots or "").split(",") if s)
        if got != list(range(len(ROSTER))):
            fail(f"race {race_id} has the marble rows {got}")
    db.close()
    for f in failures:
        print("FAIL:", f)
    if failures:
        print(f"the folder, the game's log and its script are kept in {work}")
    else:
        print(f"ok: {args.races} races recorded once beside {counts['writes']} writes by {args.writers} writers "
              f"(none lost), {counts['reads']} reads by {args.readers} readers and {counts['refused']} second "
              f"games refused; no \"database is locked\", store intact")
        subprocess.run(["rm", "-rf", work])
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
