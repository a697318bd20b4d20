# Bad input through the stored documents, the marble names, the automation script and the
# race history's rows, as one table: each case runs the real binary headless and must end
# without a crash, say what was wrong in one clear line where something was, and lose
# nothing the player stored. (Pictures and picked files: hostile_pictures.sh; course
# files: course_file.sh; the command line: command_line_bad_input.sh.)
source "$(dirname "$0")/common.bash"
python3 - "$BIN" "$WORK" <<'PY' || fail "a bad-input case failed"
import json, os, re, shutil, subprocess, sys

binary, work = sys.argv[1:]
env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
failures = []

def doc(names, color="#E0115F"):
    return json.dumps({"items": [{"selectedBorder": None, "name": n, "color": color, "imageBase64": ""}
                                 for n in names]}, ensure_ascii=False, separators=(",", ":"))

def prefs(data, *args, stdin=None):
    return subprocess.run([binary, "prefs", "--data-dir", data, *args], input=stdin, capture_output=True, env=env)

def run(case, data, script, timeout=600):
    path = os.path.join(work, case + ".script")
    with open(path, "w", encoding="utf-8", errors="surrogateescape") as f:
        f.write(script)
    log = os.path.join(work, case + ".log")
    p = subprocess.run([binary, "--headless", "--data-dir", data, "--log", log, "--script", path],
                       cwd=work, capture_output=True, env=env, timeout=timeout)
    text = open(log, encoding="utf-8", errors="replace").read() if os.path.exists(log) else ""
    return p.returncode, text, p.stdout.decode("utf-8", "replace") + p.stderr.decode("utf-8", "replace")

def check(case, ok, why):
    if not ok:
        failures.append(f"{case}: {why}")

def fresh(case):
    data = os.path.join(work, case, "data")
    os.makedirs(data)
    return data

def stored_list(data):
    p = prefs(data, "list")
    return json.loads(p.stdout) if p.returncode == 0 else None

VISIT = """until lobbyPanel 30
click marblesButton
until marblesViewScreen 5
frames 1
dump {case}-marbles.json
click marblesPanel/backButton
quit
"""

RACE = """until lobbyPanel 30
click marblesButton
until marblesViewScreen 5
frames 1
dump {case}-marbles.json
click marblesPanel/backButton
click playButton
until racingMarblesView 5
frames 1
dump {case}-roster.json
click startRaceButton
until countdownDisplay 60
until continueButton 300
dump {case}-race.json
click continueButton
until lobbyPanel 30
quit
"""

def tiles(dump, container):
    return [o["name"] for o in dump["objects"]
            if o["active"] and o["path"].rsplit("/", 1)[0].endswith("/" + container)]

# ---- stored documents: unreadable ones are kept aside whole, with one error line ----
big_picture = "A" * (50 * 1024 * 1024)
documents = [
    ("malformed", "{items: [}"),
    ("truncated", doc(["Ruby", "Jade", "Onyx"])[:-7]),
    ("wrong-types", '{"items":[{"name":7,"color":["#FF0000"],"imageBase64":{}}]}'),
    ("items-not-a-list", '{"items":"Ruby"}'),
    ("not-an-object", '[1,2,3]'),
    ("huge-50MB", json.dumps({"items": [{"selectedBorder": None, "name": "Huge", "color": "#E0115F",
                                         "imageBase64": big_picture}]})),
]
for case, text in documents:
    data = fresh(case)
    p = prefs(data, "set-string", "marbles", "--file", "-", stdin=text.encode())
    if p.returncode != 0:
        p = prefs(data, "set-string", "marbles", text)
    check(case, p.returncode == 0, f"could not store the case: {p.stderr[:200]!r}")
    status, log, out = run(case, data, VISIT.format(case=case))
    check(case, status == 0, f"exit {status}: {out[-300:]}")
    errors = [l for l in log.splitlines() if "[error]" in l]
    check(case, len(errors) <= 1, f"{len(errors)} error lines: {errors[:3]}")
    values = stored_list(data)
    check(case, values is not None, "the store does not open afterwards")
    if values is None:
        continue
    readable = case == "huge-50MB"
    if readable:
        # A readable document of any size is the player's: it stays as it was.
        check(case, values.get("marbles") == text, "the stored collection changed")
    else:
        check(case, len(errors) == 1 and "marbles" in errors[0], f"no one line naming the key: {errors}")
        kept = [k for k in values if k.startswith("marbles.unreadable")]
        check(case, kept and values[kept[0]] == text, f"the unreadable text was not kept whole: {kept}")
    os.remove(os.path.join(work, case + ".log"))
    shutil.rmtree(os.path.join(work, case))

# ---- 10,000 stored marbles: the collection is read and shown, nothing rewritten ----
case = "ten-thousand"
data = fresh(case)
many = doc([f"Marble {i}" for i in range(10000)])
prefs(data, "set-string", "marbles", "--file", "-", stdin=many.encode())
status, log, out = run(case, data, VISIT.format(case=case))
check(case, status == 0, f"exit {status}: {out[-300:]}")
values = stored_list(data) or {}
check(case, values.get("marbles") == many, "the stored collection of 10,000 changed")

# ---- names: stored, reloaded, shown and raced unchanged ----
names = {
    "long": "N" * 10000,
    "emoji": "🔴 Fire 🚀",
    "rtl": "كرة زجاجية",
    "combining": "Ze\u0301\u0301\u0301bra",
    "control": "Tab\tBell\u0007End",
    "quotes": 'Say "hi" \\ and \'bye\'',
}
case = "names"
data = fresh(case)
roster = list(names.values())
prefs(data, "set-string", "marbles", "--file", "-", stdin=doc(roster).encode())
prefs(data, "set-string", "racingMarbles", "--file", "-", stdin=doc(roster).encode())
status, log, out = run(case, data, RACE.format(case=case))
check(case, status == 0, f"exit {status}: {out[-300:]}")
for view, container in (("marbles", "marbleContainer"), ("roster", "racingMarblesContainer")):
    path = os.path.join(work, f"{case}-{view}.json")
    if os.path.exists(path):
        shown = tiles(json.load(open(path, encoding="utf-8")), container)
        check(case, shown == roster, f"the {view} screen shows {[s[:20] for s in shown]}")
    else:
        check(case, False, f"no dump of the {view} screen")
check(case, "Race winner: " in log, "the race had no winner")
values = stored_list(data) or {}
for key in ("marbles", "racingMarbles"):
    got = [m["name"] for m in json.loads(values.get(key, '{"items":[]}'))["items"]]
    check(case, got == roster, f"{key} names changed: {[g[:20] for g in got]}")
check(case, values.get("LikedMarble") in roster, f"the favourite is {str(values.get('LikedMarble'))[:30]!r}")

# ---- automation scripts: one line naming the line and why, exit status 3 ----
scripts = [
    ("unknown-command", "until lobbyPanel 30\nfly away\nquit\n", 2),
    ("missing-argument", "until lobbyPanel 30\nclick\nquit\n", 2),
    ("bad-number", "frames many\nquit\n", 1),
    ("unclosed-quote", 'click "playButton\nquit\n', 1),
    ("very-long-line", "until lobbyPanel 30\nclick " + "x" * 1_000_000 + "\nquit\n", 2),
    ("nul-and-bytes", "until lobbyPanel 30\nclick \x01\x7f\udcff\nquit\n", 2),
]
data = fresh("scripts")
prefs(data, "set-string", "marbles", doc(["Ruby", "Jade"]))
before = stored_list(data)
for case, script, line in scripts:
    status, log, out = run(case, data, script)
    lines = [l for l in out.splitlines() if l.startswith("script line")]
    check(case, status == 3, f"exit {status}, not 3")
    check(case, len(lines) == 1 and lines[0].startswith(f"script line {line}:") and len(lines[0]) < 400,
          f"not one short line naming line {line}: {[l[:120] for l in lines]}")
after = stored_list(data)
check("scripts", after is not None and after.get("marbles") == before.get("marbles"), "the collection changed")

# ---- the history's doors: a roster beyond a race, names that carry controls, damaged rows ----
def command(data, *args):
    return subprocess.run([binary, *args, "--data-dir", data], capture_output=True, env=env, timeout=120)

RACE = """until lobbyPanel 30
click playButton
click startRaceButton
until continueButton 400
frames 2
dump {case}-race.json
click continueButton
until lobbyPanel 30
quit
"""
case = "roster-of-twenty"
data = fresh(case)
names = [f"M{i}" for i in range(20)]
prefs(data, "set-string", "marbles", doc(names))
prefs(data, "set-string", "racingMarbles", doc(names))
status, log, out = run(case, data, RACE.format(case=case))
check(case, status == 0, f"exit {status}: {out[-300:]}")
dump_path = os.path.join(work, case + "-race.json")
raced = [o["name"] for o in json.load(open(dump_path))["objects"] if o.get("tag") == "marble"] if os.path.exists(dump_path) else []
check(case, raced == names[:14], f"raced {raced}")
check(case, log.count("marbles; the race runs the first 14") == 1, "no one line for the cut roster")

case = "controls-in-names"
data = fresh(case)
names = ["Bell\x07\x1b[2J", "Two\nLines"]
prefs(data, "set-string", "marbles", doc(names))
prefs(data, "set-string", "racingMarbles", doc(names))
status, log, out = run(case, data, RACE.format(case=case))
check(case, status == 0, f"exit {status}: {out[-300:]}")
for args in (("history",), ("stats",)):
    p = command(data, *args)
    text = p.stdout.decode("utf-8", "replace")
    check(case, p.returncode == 0 and "Bell\\x07\\x1B[2J" in text and "Two\\nLines" in text,
          f"{args[0]} did not escape the names: {text[:200]!r}")
    check(case, not any(ord(c) < 0x20 and c != "\n" for c in text), f"{args[0]} printed a control character")
p = command(data, "history", "--limit", "0")
check(case, p.returncode == 0 and "No races yet" not in p.stdout.decode(), "history --limit 0 said there are no races")

case = "damaged-history-rows"
import sqlite3
db = sqlite3.connect(os.path.join(data, "preferences.sqlite3"))
db.execute("UPDATE race_history_marbles SET place = -2147483648 WHERE slot = 0")
db.commit()
db.close()
p = command(data, "history", "--json")
check(case, p.returncode == 0 and json.loads(p.stdout)["races"] == [], f"the damaged race was listed: {p.stdout[:200]!r}")
# The collection screen shows the first marble's career, read past the damaged row.
status, log, out = run(case, data, VISIT.format(case=case))
check(case, status == 0, f"exit {status}: {out[-300:]}")
check(case, log.count("with a place or time out of range") >= 1, "no line for the damaged row")

# ---- rows another program (or damage) left in the history: listed, replayed or refused ----
# Each case damages a copy of a folder with one race of Ruby and Jade. The history and
# stats commands print sound tables and documents, Watch again replays the row or refuses
# it with one line, and the collection stays as stored.
base = fresh("history-base")
prefs(base, "set-string", "marbles", doc(["Ruby", "Jade"]))
prefs(base, "set-string", "racingMarbles", doc(["Ruby", "Jade"]))
status, log, out = run("history-base", base, RACE.format(case="history-base"))
check("history-base", status == 0 and "Race winner: " in log, f"exit {status}: {out[-300:]}")
collection = stored_list(base).get("marbles")
REPLAY = """until lobbyPanel 30
click historyButton
until historyRow1 5
click historyRow1/watchAgainButton
until replayBadge 30
frames 2
dump {case}-replay.json
until continueButton 400
click continueButton
until historyView 30
quit
"""
LEFT_OUT = """until lobbyPanel 30
click historyButton
until historyView 5
frames 5
dump {case}-left-out.json
quit
"""
REFUSED = """until lobbyPanel 30
click historyButton
until historyRow1 5
click historyRow1/watchAgainButton
frames 5
dump {case}-refused.json
quit
"""
many = ";".join(f"INSERT INTO race_history_marbles (race_id, slot, name, colour, career)"
                f" VALUES (1, {i}, 'M{i}', '#123456', 'M{i}')" for i in range(2, 400))
# (case, damage, what Watch again does: the marbles raced, None for a refusal or 0 for a
# race left out of the list, the one error line expected in the game's log or None, text
# the history table must show)
rows = [
    ("no-runners", "DELETE FROM race_history_marbles", None, "it has 0 marbles", None),
    ("one-runner", "DELETE FROM race_history_marbles WHERE place IS NOT 1", None, "it has 1 marble", None),
    # Read as numbers these would be seeds 0 and the largest integer: another race.
    ("seed-as-text", "UPDATE race_history SET seed = 'seven'", 0, "1 race whose seed is not a whole number",
     "No races yet"),
    ("seed-too-large", "UPDATE race_history SET seed = 1e300", 0, "1 race whose seed is not a whole number",
     "No races yet"),
    ("name-not-utf8", "UPDATE race_history_marbles SET name = CAST(x'4a61ff64c3' AS TEXT) WHERE slot = 0;"
     "UPDATE race_history SET favourite = CAST(x'4a61ff64c3' AS TEXT)", 2, None, "Ja\ufffdd\ufffd"),
    ("roster-of-400", many, 14, "has 400 marbles; the race runs the first 14", "400 marbles"),
    ("course-a-path", "UPDATE race_history SET course = '../../../../etc/passwd'", 2,
     "The course ../../../../etc/passwd is not among the courses", None),
    ("controls-in-row", "UPDATE race_history_marbles SET name = 'Esc' || char(27) || '[31m' WHERE slot = 0;"
     "UPDATE race_history SET played_at = 'yesterday' || char(7)", 2, None, "Esc\\x1B[31m"),
    ("name-not-text", "UPDATE race_history_marbles SET name = x'ff00fe41' WHERE slot = 0", 2, None, None),
    ("colour-not-a-colour", "UPDATE race_history_marbles SET colour = 'not a colour'", 2, None, None),
]
for case, damage, raced, line, shown in rows:
    data = os.path.join(work, case, "data")
    shutil.copytree(base, data)
    db = sqlite3.connect(os.path.join(data, "preferences.sqlite3"))
    db.executescript(damage)
    db.close()
    for args in (("history",), ("history", "--json"), ("stats",), ("stats", "--json")):
        p = command(data, *args)
        text = p.stdout.decode("utf-8", "replace")
        check(case, p.returncode == 0 and len(p.stderr.splitlines()) <= 1,
              f"{' '.join(args)}: exit {p.returncode}, {p.stderr[:200]!r}")
        try:
            p.stdout.decode("utf-8")
        except UnicodeDecodeError as e:
            check(case, False, f"{' '.join(args)} printed bytes that are not UTF-8: {e}")
        if "--json" in args:
            try:
                json.loads(p.stdout)
            except ValueError:
                check(case, False, f"{' '.join(args)} printed no JSON document: {text[:200]!r}")
        else:
            check(case, not any(ord(c) < 0x20 and c != "\n" for c in text), f"{args[0]} printed a control character")
        if shown and args == ("history",):
            check(case, shown in text, f"history does not show {shown!r}: {text[:300]!r}")
    script = REFUSED if raced is None else LEFT_OUT if raced == 0 else REPLAY
    status, log, out = run(case, data, script.format(case=case))
    check(case, status == 0, f"exit {status}: {out[-300:]}")
    errors = [l for l in log.splitlines() if "[error]" in l]
    if line:
        # The line's count and noun as a whole ("1 marble", not "1 marbles").
        said = len(errors) == 1 and re.search(re.escape(line) + r"(?![A-Za-z])", errors[0])
        check(case, said, f"not one line saying {line!r}: {errors[:3]}")
    else:
        check(case, not errors, f"error lines: {errors[:3]}")
    if raced == 0:
        dump_path = os.path.join(work, case + "-left-out.json")
        dump = json.load(open(dump_path)) if os.path.exists(dump_path) else {"objects": []}
        shown_rows = [o["name"] for o in dump["objects"] if re.fullmatch(r"historyRow\d+", o["name"]) and o["active"]]
        check(case, dump["objects"] and not shown_rows, f"the history view lists {shown_rows}")
    elif raced is None:
        dump_path = os.path.join(work, case + "-refused.json")
        dump = json.load(open(dump_path)) if os.path.exists(dump_path) else {"objects": []}
        check(case, any(o["name"] == "historyView" and o["active"] for o in dump["objects"]),
              "the refused replay left the history view")
    else:
        dump_path = os.path.join(work, case + "-replay.json")
        dump = json.load(open(dump_path)) if os.path.exists(dump_path) else {"objects": []}
        marbles = [o for o in dump["objects"] if o.get("tag") == "marble"]
        check(case, len(marbles) == raced, f"the replay raced {len(marbles)} marbles, not {raced}")
    values = stored_list(data) or {}
    check(case, values.get("marbles") == collection, "the stored collection changed")
    db = sqlite3.connect(os.path.join(data, "preferences.sqlite3"))
    check(case, db.execute("PRAGMA integrity_check").fetchone()[0] == "ok", "the store fails the integrity check")
    db.close()

for f in failures:
    print("FAIL:", f[:600])
sys.exit(1 if failures else 0)
PY
echo ok
