#!/usr/bin/env python3
"""Processes sharing one data folder: a running game, a second game started beside it,
`prefs set-string` loops writing keys of their own, and `history` / `stats` / `prefs list`
readers, all at once. Checks afterwards that the second game refused the folder (status 1
and its line), that every key a loop was told was written is stored with its last value,
that no process said "database is locked" (or failed), and that the store passes SQLite's
integrity check with each stored race once.

Usage: two_process_harness.py BINARY [--rounds N] [--writers N] [--readers N]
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


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--rounds", type=int, default=20, help="writes per writer")
    parser.add_argument("--writers", type=int, default=3)
    parser.add_argument("--readers", type=int, default=2)
    args = parser.parse_args()
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    work = tempfile.mkdtemp(prefix="two-processes-")
    data = os.path.join(work, "data")
    os.makedirs(data)
    failures = []
    lock = threading.Lock()

    def fail(why):
        with lock:
            failures.append(why)

    def run(*cmd):
        return subprocess.run([args.binary, *cmd], capture_output=True, env=env, timeout=120)

    two = json.dumps({"items": [{"selectedBorder": None, "name": n, "color": c, "imageBase64": ""}
                                for n, c in (("Ruby", "#E0115F"), ("Jade", "#00A86B"))]})
    run("prefs", "--data-dir", data, "set-string", "marbles", two)
    run("prefs", "--data-dir", data, "set-string", "racingMarbles", two)

    # The game races on and on: each race is recorded when the next one starts.
    script = os.path.join(work, "game.script")
    with open(script, "w") as f:
        f.write("until lobbyPanel 30\n")
        for _ in range(3):
            f.write("click playButton\nclick startRaceButton\nuntil continueButton 400\n"
                    "click continueButton\nuntil lobbyPanel 30\n")
        f.write("quit\n")
    game_log = os.path.join(work, "game.log")
    game = subprocess.Popen([args.binary, "--headless", "--data-dir", data, "--log", game_log,
                             "--script", script], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env)
    for _ in range(200):
        if os.path.exists(game_log) and "Loading marbles" in open(game_log, errors="replace").read():
            break
        time.sleep(0.05)

    second = run("--headless", "--data-dir", data, "--quit-after", "1")
    if second.returncode != 1 or b"already running with this data folder" not in second.stdout + second.stderr:
        fail(f"the second game ran beside the first (status {second.returncode})")

    written = {}

    def writer(w):
        for i in range(args.rounds):
            key, value = f"harness.w{w}", f"value {i}"
            p = run("prefs", "--data-dir", data, "set-string", key, value)
            out = (p.stdout + p.stderr).decode(errors="replace")
            if p.returncode != 0 or "locked" in out:
                fail(f"writer {w} write {i}: status {p.returncode}: {out[:200]}")
                return
            with lock:
                written[key] = value

    def reader(r):
        for i in range(args.rounds):
            for cmd in (("history", "--json"), ("stats", "--json"), ("prefs", "list")):
                p = run(cmd[0], "--data-dir", data, *cmd[1:])
                out = (p.stdout + p.stderr).decode(errors="replace")
                if p.returncode != 0 or "locked" in out:
                    fail(f"reader {r} {cmd[0]} {i}: status {p.returncode}: {out[:200]}")
                    return

    threads = [threading.Thread(target=writer, args=(w,)) for w in range(args.writers)]
    threads += [threading.Thread(target=reader, args=(r,)) for r in range(args.readers)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    out, _ = game.communicate(timeout=600)
    text = out.decode(errors="replace") + open(game_log, errors="replace").read()
    if game.returncode != 0:
        fail(f"the game exited {game.returncode}: {text[-300:]}")
    if "locked" in text:
        fail("the game said the database is locked")

    listed = json.loads(run("prefs", "--data-dir", data, "list").stdout)
    for key, value in written.items():
        if listed.get(key) != value:
            fail(f"{key} is {listed.get(key)!r}, not the last value written, {value!r}")
    db = sqlite3.connect(os.path.join(data, "preferences.sqlite3"))
    if db.execute("PRAGMA integrity_check").fetchone()[0] != "ok":
        fail("the store fails the integrity check")
    races = db.execute("SELECT count(*) FROM race_history").fetchone()[0]
    if races != 3:
        fail(f"{races} races stored, not 3")
    rows = db.execute("SELECT count(*) FROM race_history_marbles").fetchone()[0]
    if rows != 2 * races:
        fail(f"{rows} marble rows for {races} races")
    db.close()
    for f in failures:
        print("FAIL:", f)
    if not failures:
        print(f"ok: {len(written)} keys written by {args.writers} writers beside a game of 3 races, "
              f"{args.readers} readers, store intact")
    subprocess.run(["rm", "-rf", work])
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
