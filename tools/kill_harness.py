#!/usr/bin/env python3
"""Kills the game at random moments of a player's journey and checks that nothing is lost.

Each round runs the real binary headless with an automation script made from what the
store holds at that moment: start-up, the collection screen (which must show the stored
collection), a new marble with a photo saved through the rewarded ad (or a marble
deleted once there are two of them), roster changes (picks added to the race, the
favourite chosen, one marble taken out), a race to its winner and continue, and that race
watched again from the history (Watch again) and back to the lobby. The run is killed
with SIGKILL at a random moment: at a random time, or just as the store's files change
(during a save), or a few milliseconds after, or at a random moment of the replay. After
every kill:

- the store opens (`prefs list`, which only reads);
- every key holds a complete document: the marble documents parse, every picture text is a
  whole PNG, the volumes are numbers;
- every key holds the value it had before a save of this run or after it, never an older
  one than the last save that finished: the script writes a checkpoint dump after each step
  that saves, and a dump that exists proves that every save before it had returned;
- the next round's start shows the stored collection on the collection screen;
- the race history passes SQLite's integrity check, holds each race once (no seed and
  time recorded twice as races or as replays), every race with its whole roster (slots 0 to n - 1, at least two)
  and no marble row without its race, and no more races than rounds that ran one; every
  replay is of a recorded race and recorded once;
- the round added at most one race and one replay to the history, and a round that ran
  to its end added exactly one of each.

A round that runs to its end (the kill came too late) must leave exactly the values that
the journey saved. Prints one line per failure and a summary; exits 1 on any failure.

Usage: kill_harness.py BINARY PHOTO [--kills N] [--seed S] [--work DIR]
"""
import argparse
import base64
import json
import os
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

PALETTE = ["#FF0000", "#00FF00", "#0000FF", "#FFFF00", "#00FFFF", "#FF00FF", "#808000", "#008080"]
KEYS = ("marbles", "racingMarbles", "LikedMarble", "MusicVolume", "SfxVolume")
ABSENT = "<absent>"


class Failure(Exception):
    pass


def names_of(document):
    return [m["name"] for m in document["items"]]


def check_document(key, text):
    """The marble document under `key`, parsed, or Failure when it is not whole."""
    try:
        document = json.loads(text)
    except ValueError as e:
        raise Failure(f"{key} is not a whole JSON document ({e}): {text[:120]!r}")
    items = document.get("items") if isinstance(document, dict) else None
    if not isinstance(items, list):
        raise Failure(f"{key} has no list of items: {text[:120]!r}")
    for m in items:
        if not all(isinstance(m.get(f), str) for f in ("name", "color", "imageBase64")):
            raise Failure(f"{key} holds an incomplete marble: {json.dumps(m)[:200]}")
        if m["imageBase64"]:
            png = base64.b64decode(m["imageBase64"], validate=True)
            if not (png.startswith(b"\x89PNG\r\n\x1a\n") and png[-12:-4] == b"\x00\x00\x00\x00IEND"):
                raise Failure(f"{key}: the picture of {m['name']} is not a whole PNG")
    return document


def read_store(binary, data):
    """What the store holds, key by key (names for the marble documents)."""
    out = subprocess.run([binary, "prefs", "--data-dir", data, "list"], capture_output=True, text=True)
    if out.returncode != 0:
        raise Failure(f"the store does not open (prefs list exit {out.returncode}): {out.stderr.strip()[:300]}")
    values = json.loads(out.stdout)
    state = {}
    for key in KEYS:
        if key not in values:
            state[key] = ABSENT
        elif key in ("marbles", "racingMarbles"):
            document = check_document(key, values[key])
            state[key] = tuple(names_of(document))
            state[key + ".pictures"] = {m["name"]: bool(m["imageBase64"]) for m in document["items"]}
        elif key in ("MusicVolume", "SfxVolume"):
            if not isinstance(values[key], (int, float)) or not 0 <= values[key] <= 1:
                raise Failure(f"{key} holds {values[key]!r}, not a volume")
            state[key] = round(float(values[key]), 4)
        else:
            state[key] = values[key]
    for key in values:
        if key.endswith(".unreadable") or ".unreadable." in key:
            raise Failure(f"a stored document was found unreadable and kept aside under {key}")
    return state


class Journey:
    """The script of one round and, per key, the values that its saves write in order,
    with the checkpoint after which each value is the one that must be stored."""

    def __init__(self, state, rng, round_no, photo):
        self.lines = []
        self.checkpoints = []  # (file name, {key: index into values[key]})
        self.values = {k: [state[k]] for k in KEYS}
        self.expect_collection = None  # what the collection screen shows at start
        self.replay_seconds = None  # how long the replay ran (measured in the first round)
        collection = list(state["marbles"]) if state["marbles"] != ABSENT else []
        roster = list(state["racingMarbles"]) if state["racingMarbles"] != ABSENT else []
        say = self.lines.append

        if not collection:  # the first start creates the two default marbles
            collection = ["Default1", "Default2"]
            self.save("marbles", tuple(collection))
        self.expect_collection = list(collection)
        # The lobby sets the volumes it starts with when none are stored (they reach the
        # file with the next flush), and its roster screen selects the first roster
        # marble as it sets itself up.
        if roster:
            self.save("LikedMarble", roster[0])
        say("until lobbyPanel 30")
        say("click marblesButton")
        say("until marblesViewScreen 5")
        say("frames 1")
        self.checkpoint("start")

        # The collection: a new marble with a photo, or the older of two made here goes.
        made = [n for n in collection if n.startswith("K")]
        if len(made) < 2 and len(collection) < 14:
            name = f"K{round_no}"
            say("click addButton")
            say(f"type bigMarbleNameInputField {name}")
            say(f'click "{rng.choice(PALETTE)}"')
            say(f"pick {photo}")
            say("click uploadImageButton")
            say("frames 2")
            say("click saveButton")
            say("until showRewardedAdButton 5")
            say("wait 1")
            say("click showRewardedAdButton")
            say("wait 2")
            # The roster rules run first: the roster is stored again, the first roster
            # marble selected; then the collection is stored.
            self.save("racingMarbles", tuple(roster) if roster else self.values["racingMarbles"][-1])
            if roster:
                self.save("LikedMarble", roster[0])
            collection.append(name)
            self.save("marbles", tuple(collection))
        else:
            gone = made[0]
            say(f"click marbleContainer/{gone}")
            say("click deleteButton")
            say("click confirmYesButton")
            say("frames 1")
            roster = [n for n in roster if n != gone]
            self.save("racingMarbles", tuple(roster))
            if roster:
                self.save("LikedMarble", roster[0])
            collection.remove(gone)
            self.save("marbles", tuple(collection))
        for key in ("MusicVolume", "SfxVolume"):
            if state[key] == ABSENT:
                self.save(key, 0.75)
        self.checkpoint("collection")
        say("click marblesPanel/backButton")

        # The roster: up to two picks join the race, then one marble is taken out.
        say("click playButton")
        say("until racingMarblesView 5")
        pool = [n for n in collection if n not in roster]
        # A race needs two roster marbles.
        wanted = max(rng.choice([1, 2]), 2 - len(roster))
        picks = rng.sample(pool, min(len(pool), wanted))
        if picks:
            say("click addMarblesButton")
            say("until addMarbleContainer 5")
            say("frames 1")
            for n in picks:
                say(f"click addMarbleContainer/{n}")
            say("click addToRaceButton")
            say("frames 1")
            for n in picks:
                roster.append(n)
                self.save("LikedMarble", n)
            self.save("racingMarbles", tuple(roster))
            self.checkpoint("picks")
        if len(roster) >= 3:
            out = rng.choice(roster)
            say(f"click racingMarblesContainer/{out}")
            say("click deleteButton")
            say("frames 1")
            self.save("LikedMarble", out)
            p = roster.index(out)
            roster.remove(out)
            self.save("racingMarbles", tuple(roster))
            self.save("LikedMarble", roster[max(p - 1, 0)])
            self.checkpoint("takeout")

        # The race to its winner, and back to the lobby.
        say("click startRaceButton")
        say("until countdownDisplay 60")
        self.checkpoint("race")
        say("until continueButton 120")
        self.checkpoint("finish")
        say("click continueButton")
        say("until lobbyPanel 10")
        self.save("LikedMarble", roster[0])
        self.checkpoint("lobby")

        # The race just run, watched again from the history (recorded as a replay), back
        # to the history view and the lobby.
        say("click historyButton")
        say("until historyRow1 5")
        say("click historyRow1/watchAgainButton")
        say("until replayBadge 30")
        self.checkpoint("replay")
        say("until continueButton 120")
        self.checkpoint("replayed")
        say("click continueButton")
        say("until historyView 10")
        say("click historyBackButton")
        say("until lobbyPanel 10")
        self.checkpoint("back")
        say("quit")

    def checkpoint_named(self, label):
        return next(name for name, _ in self.checkpoints if name.endswith(f"-{label}.json"))

    def save(self, key, value):
        if self.values[key][-1] != value:
            self.values[key].append(value)

    def checkpoint(self, label):
        name = f"ck{len(self.checkpoints)}-{label}.json"
        self.lines.append(f"dump {name}")
        self.checkpoints.append((name, {k: len(v) - 1 for k, v in self.values.items()}))

    def final(self):
        return {k: v[-1] for k, v in self.values.items()}


def kids(dump, container):
    return [o["name"] for o in dump["objects"]
            if o["active"] and o["path"].rsplit("/", 1)[0].endswith("/" + container)]


def store_files(data):
    out = []
    for suffix in ("", "-wal", "-journal"):
        try:
            st = os.stat(os.path.join(data, "preferences.sqlite3" + suffix))
            out.append((st.st_size, st.st_mtime_ns))
        except FileNotFoundError:
            out.append(None)
    return tuple(out)


def run_round(binary, data, folder, journey, mode, rng, window, replay_window=0.0):
    """Runs one round; returns (killed, seconds)."""
    for name, _ in journey.checkpoints:
        try:
            os.remove(os.path.join(folder, name))
        except FileNotFoundError:
            pass
    script = os.path.join(folder, "round.script")
    with open(script, "w") as f:
        f.write("\n".join(journey.lines) + "\n")
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    log = open(os.path.join(folder, "round.out"), "w")
    started = time.monotonic()
    proc = subprocess.Popen([binary, "--headless", "--data-dir", data, "--script", script], cwd=folder,
                            stdout=log, stderr=subprocess.STDOUT, env=env)
    killed = False
    # Watched for the replay's checkpoints: a "replay" kill comes a random moment after
    # the replay is on screen, within the time it ran in the first round.
    replay_dump = os.path.join(folder, journey.checkpoint_named("replay"))
    replayed_dump = os.path.join(folder, journey.checkpoint_named("replayed"))
    if mode == "time":
        try:
            proc.wait(timeout=rng.uniform(0, window))
        except subprocess.TimeoutExpired:
            proc.send_signal(signal.SIGKILL)
            killed = True
    elif mode in ("replay", "calibration"):
        replay_at = kill_at = None
        while proc.poll() is None and time.monotonic() - started < 600:
            now = time.monotonic()
            if replay_at is None and os.path.exists(replay_dump):
                replay_at = now
                if mode == "replay":
                    kill_at = now + rng.uniform(0, replay_window)
            if mode == "calibration" and replay_at is not None and os.path.exists(replayed_dump):
                journey.replay_seconds = now - replay_at
                break
            if kill_at is not None and now >= kill_at:
                proc.send_signal(signal.SIGKILL)
                killed = True
                break
            time.sleep(0.001)
    else:
        # Kill as the store's files change for the n-th time (mid-save), or a little later.
        changes, wanted = 0, rng.randint(1, 12)
        delay = 0 if mode == "save" else rng.uniform(0.0005, 0.02)
        seen = store_files(data)
        while proc.poll() is None and time.monotonic() - started < 600:
            now = store_files(data)
            if now != seen:
                seen = now
                changes += 1
                if changes >= wanted:
                    if delay:
                        time.sleep(delay)
                    proc.send_signal(signal.SIGKILL)
                    killed = True
                    break
    status = proc.wait()
    log.close()
    if not killed and status != 0:
        with open(os.path.join(folder, "round.out")) as f:
            lines = [l for l in f.read().splitlines() if l.startswith("script line")]
        tail = lines[-1] if lines else "no line of the script failed"
        raise Failure(f"the round exited with status {status} without a kill: {tail}")
    if killed and status != -signal.SIGKILL:
        killed = False  # it had ended on its own just before the signal
        if status != 0:
            raise Failure(f"the round exited with status {status}")
    return killed, time.monotonic() - started


def check_round(state, journey, folder, killed):
    reached = [(n, idx) for n, idx in journey.checkpoints if os.path.exists(os.path.join(folder, n))]
    floor = reached[-1][1] if reached else {k: 0 for k in KEYS}
    for key in KEYS:
        allowed = journey.values[key][floor[key]:]
        if state[key] not in allowed:
            where = reached[-1][0] if reached else "the start"
            raise Failure(f"{key} holds {state[key]!r} after {where}; allowed: {allowed!r}")
    for key in ("marbles", "racingMarbles"):
        for name, has_picture in state.get(key + ".pictures", {}).items():
            if name.startswith("K") and not has_picture:
                raise Failure(f"{key}: {name} lost its photo")
    if not killed and any(state[k] != v for k, v in journey.final().items()):
        raise Failure(f"a finished round left {state!r}, not {journey.final()!r}")
    start_checked = False
    first = os.path.join(folder, journey.checkpoints[0][0])
    if os.path.exists(first):
        try:
            with open(first) as f:
                dump = json.load(f)
        except ValueError:
            dump = None  # killed while writing the dump
        if dump is not None:
            shown = kids(dump, "marbleContainer")
            if shown != journey.expect_collection:
                raise Failure(f"the start showed {shown}, the store holds {journey.expect_collection}")
            start_checked = True
    return len(reached), start_checked


def check_history(data, most_races):
    """Checks the race history's tables in the store; returns how many races and how many
    replays it holds."""
    path = os.path.join(data, "preferences.sqlite3")
    if not os.path.exists(path):
        return 0, 0
    db = sqlite3.connect(f"file:{path}?mode=ro", uri=True)
    try:
        check = db.execute("PRAGMA integrity_check").fetchone()[0]
        if check != "ok":
            raise Failure(f"the store fails the integrity check: {check}")
        tables = {row[0] for row in db.execute("SELECT name FROM sqlite_schema WHERE type = 'table'")}
        if "race_history" not in tables:
            return 0, 0
        races = db.execute("SELECT id, seed, played_at, replay FROM race_history").fetchall()
        if len({(seed, at, replay) for _, seed, at, replay in races}) != len(races):
            raise Failure("a race is recorded twice")
        # Each round races on a seed of its own and replays that race once at most.
        originals = [seed for _, seed, _, replay in races if not replay]
        replays = [seed for _, seed, _, replay in races if replay]
        if len(set(originals)) != len(originals):
            raise Failure("two races of one seed are recorded as races")
        if len(set(replays)) != len(replays):
            raise Failure("a replay is recorded twice")
        if not set(replays) <= set(originals):
            raise Failure(f"replays of seeds {sorted(set(replays) - set(originals))} have no race of their own")
        for race_id, slots in db.execute("SELECT race_id, group_concat(slot) FROM race_history_marbles"
                                         " GROUP BY race_id"):
            got = sorted(int(s) for s in slots.split(","))
            if len(got) < 2 or got != list(range(len(got))):
                raise Failure(f"race {race_id} has the marble rows {got}")
        rowless = db.execute("SELECT count(*) FROM race_history WHERE id NOT IN"
                             " (SELECT race_id FROM race_history_marbles)").fetchone()[0]
        orphans = db.execute("SELECT count(*) FROM race_history_marbles WHERE race_id NOT IN"
                             " (SELECT id FROM race_history)").fetchone()[0]
        if rowless or orphans:
            raise Failure(f"{rowless} races without marbles, {orphans} marble rows without a race")
        if len(originals) > most_races:
            raise Failure(f"{len(originals)} races stored after {most_races} rounds that raced")
        return len(originals), len(replays)
    finally:
        db.close()


def history_counts(data):
    """(races, replays) in the history now; (0, 0) before there is one."""
    path = os.path.join(data, "preferences.sqlite3")
    if not os.path.exists(path):
        return 0, 0
    db = sqlite3.connect(f"file:{path}?mode=ro", uri=True)
    try:
        tables = {row[0] for row in db.execute("SELECT name FROM sqlite_schema WHERE type = 'table'")}
        if "race_history" not in tables:
            return 0, 0
        row = db.execute("SELECT count(*) - coalesce(sum(replay), 0), coalesce(sum(replay), 0)"
                         " FROM race_history").fetchone()
        return row[0], row[1]
    finally:
        db.close()


def check_recorded_once(before, after, killed):
    """A round adds its race and its replay once each: both when it ran to its end, and at
    most one of each when it was killed."""
    added = (after[0] - before[0], after[1] - before[1])
    allowed = ((0, 1), (0, 1)) if killed else ((1, 1), (1, 1))
    for what, n, (least, most) in zip(("races", "replays"), added, allowed):
        if not least <= n <= most:
            raise Failure(f"the round added {n} {what} to the history ({'killed' if killed else 'ran to its end'})")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("binary")
    parser.add_argument("photo")
    parser.add_argument("--kills", type=int, default=100)
    parser.add_argument("--seed", type=int, default=int(time.time()))
    parser.add_argument("--work", help="folder for the data and scripts (default: a fresh temporary one)")
    args = parser.parse_args()
    binary = os.path.realpath(args.binary)
    rng = random.Random(args.seed)
    folder = args.work or tempfile.mkdtemp(prefix="marble-race-kills-")
    os.makedirs(folder, exist_ok=True)
    shutil.copyfile(args.photo, os.path.join(folder, "photo.jpg"))
    data = os.path.join(folder, "data")
    print(f"kill harness: seed {args.seed}, {args.kills} kills, folder {folder}", flush=True)

    kills = rounds = finished = starts = raced_rounds = races_stored = replays_stored = 0
    by_mode = {"time": 0, "save": 0, "after-save": 0, "replay": 0}
    replay_window = 0.0
    reached_total = 0
    window = None
    failures = 0
    started = time.monotonic()
    while kills < args.kills:
        try:
            state = read_store(binary, data) if os.path.exists(data) else {k: ABSENT for k in KEYS}
            journey = Journey(state, rng, rounds, "photo.jpg")
            before = history_counts(data)
            if window is None:
                # One round to its end first: how long a journey and its replay take, and a
                # check that the journey's model of the saves is what the game does.
                mode = "calibration"
                killed, seconds = run_round(binary, data, folder, journey, mode, rng, 1e9)
                window = seconds * 1.1
                replay_window = (journey.replay_seconds or 0.0) * 1.1
            else:
                mode = rng.choice(["time", "time", "save", "after-save", "replay"])
                killed, seconds = run_round(binary, data, folder, journey, mode, rng, window, replay_window)
            rounds += 1
            raced_rounds += 1
            after = read_store(binary, data)
            reached, start_checked = check_round(after, journey, folder, killed)
            races_stored, replays_stored = check_history(data, raced_rounds)
            check_recorded_once(before, (races_stored, replays_stored), killed)
            reached_total += reached
            starts += start_checked
            if killed:
                kills += 1
                by_mode[mode] += 1
            else:
                finished += 1
        except Failure as e:
            failures += 1
            print(f"FAIL round {rounds}: {e}", flush=True)
            if failures >= 5 or rounds > 4 * args.kills:
                break
            # Go on from what is stored now, so that one fault does not hide the next.
            rounds += 1
        if rounds % 50 == 0:
            print(f"  {rounds} rounds, {kills} kills, {finished} finished, "
                  f"{time.monotonic() - started:.0f} s", flush=True)

    print(f"kill harness: {kills} kills survived of {rounds} rounds ({by_mode['time']} at random times, "
          f"{by_mode['save']} as the store's files changed, {by_mode['after-save']} just after, "
          f"{by_mode['replay']} during a replay), "
          f"{finished} rounds ran to their end, {starts} starts checked against the store, "
          f"{reached_total} checkpoints reached, {races_stored} races and {replays_stored} replays in the history, "
          f"{failures} failures, "
          f"{time.monotonic() - started:.0f} s", flush=True)
    if not args.work and failures == 0:
        shutil.rmtree(folder, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
