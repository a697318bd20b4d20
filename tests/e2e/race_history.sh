# A race, its results board, continue, the history view, a replay and the career on the
# collection screen; the history and stats commands; a history that cannot be written.
source "$(dirname "$0")/common.bash"
run_script race --seed 21 <<SCRIPT
until lobbyPanel 10
$START_RACE_WITH_DEFAULTS
until continueButton 120
until resultsBoard 10
dump $WORK/board.json
click continueButton
until lobbyPanel 10
click historyButton
until historyRow1 5
dump $WORK/history.json
click historyRow1/watchAgainButton
until replayBadge 30
until continueButton 120
wait 3
click continueButton
until historyView 10
dump $WORK/back-in-history.json
click historyRow1
frames 1
dump $WORK/row-board.json
back
frames 1
dump $WORK/board-closed.json
click historyBackButton
until lobbyPanel 10
click marblesButton
frames 3
dump $WORK/career.json
quit
SCRIPT
json_check "$WORK/board.json" 'obj("resultsBoard")["activeInHierarchy"] and at("resultRow1/place")["text"] == "1."'
json_check "$WORK/board.json" 'at("resultRow1/name")["text"].startswith(obj("winnerText")["text"][len("Winner: "):])'
json_check "$WORK/history.json" 'obj("historyView")["active"] and not obj("lobbyPanel")["active"]'
json_check "$WORK/history.json" '" \u00b7  2 marbles" in at("historyRow1/detailLabel")["text"] and "\nfavourite " in at("historyRow1/detailLabel")["text"]'
# The replay comes back to the history view and is shown under its race, not as a row.
json_check "$WORK/back-in-history.json" 'obj("historyView")["activeInHierarchy"] and not obj("lobbyPanel")["active"]'
json_check "$WORK/back-in-history.json" 'not any(o["name"] == "historyRow2" for o in d["objects"]) and at("historyRow1/noteLabel")["text"].startswith("Watched again ")'
json_check "$WORK/back-in-history.json" '" s" in at("historyRow1/winnerLabel")["text"] and "(replay)" not in at("historyRow1/winnerLabel")["text"]'
json_check "$WORK/row-board.json" 'obj("historyBoard")["activeInHierarchy"] and at("boardRow1/place")["text"] == "1." and at("boardRow1/name")["text"].startswith(at("historyRow1/winnerLabel")["text"].split("  ")[0])'
json_check "$WORK/board-closed.json" 'not obj("historyBoard")["active"] and obj("historyView")["activeInHierarchy"]'
grep -q "Replaying the race of seed 21" "$WORK/race.log" || fail "no replay line"

"$BIN" history --data-dir "$DATA" --json > "$WORK/history-out.json"
# The lobby's roster screen has selected another favourite since; the race ran with its own.
favourite=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["races"][1]["favourite"])' "$WORK/history-out.json")
"$BIN" simulate --data-dir "$DATA" --seed 21 --races 1 --favourite "$favourite" --json > "$WORK/sim.json" 2>/dev/null
"$BIN" stats --data-dir "$DATA" --json > "$WORK/stats.json"
python3 - "$WORK/history-out.json" "$WORK/sim.json" "$WORK/stats.json" <<'PY' || fail "history, simulate and stats disagree"
import json, sys
races = json.load(open(sys.argv[1]))["races"]
sim = json.load(open(sys.argv[2]))["races"][0]
stats = json.load(open(sys.argv[3]))["marbles"]
assert len(races) == 2, races
replay, original = races
assert replay["replay"] is True and original["replay"] is False, races
for race in races:
    assert race["seed"] == 21 and race["roster"] == ["Default1", "Default2"], race
    assert race["date"].endswith("Z") and race["date"][10] == "T", race
# Places and times equal simulate's for the same seed (for the marbles through before continue).
order = sorted((t, n) for n, t in sim["finishTimes"].items() if t is not None)
for r in original["results"]:
    if r["place"] is None:
        continue
    assert order[r["place"] - 1] == (r["time"], r["name"]), (r, order)
assert original["results"][0]["name"] == sim["winner"], (original, sim)
# The replay is the same race and counts for nothing in the careers.
assert replay["results"] == original["results"], (replay, original)
assert sorted(m["name"] for m in stats) == ["Default1", "Default2"], stats
assert all(m["races"] == 1 for m in stats), stats
assert sum(m["wins"] for m in stats) == 1, stats
PY
# The career of the selected marble on the collection screen counts the original only.
json_check "$WORK/career.json" 'obj("careerRaces")["text"] == "1" and obj("careerPanel")["activeInHierarchy"]'
"$BIN" history --data-dir "$DATA" --limit 1 | grep -q "(replay)" || fail "no readable history table"
"$BIN" stats --data-dir "$DATA" | grep -q "Podiums" || fail "no readable stats table"

# A marble renamed on the edit screen keeps its career; its races keep the name they were run under.
run_script rename <<'SCRIPT'
until lobbyPanel 10
click marblesButton
until marblesViewScreen 5
click marbleContainer/Default2
click editButton
type bigMarbleNameInputField Cobalt
click saveButton
until showRewardedAdButton 5
wait 1
click showRewardedAdButton
wait 2
click marbleContainer/Cobalt
frames 2
dump renamed.json
quit
SCRIPT
json_check "$WORK/renamed.json" 'obj("bigMarbleName")["text"] == "Cobalt" and obj("careerRaces")["text"] == "1" and obj("careerWins")["text"] == "1"'
"$BIN" stats --data-dir "$DATA" --json > "$WORK/renamed-stats.json"
json_check "$WORK/renamed-stats.json" 'sorted(m["name"] for m in d["marbles"]) == ["Cobalt", "Default1"]'
"$BIN" history --data-dir "$DATA" --json > "$WORK/renamed-history.json"
json_check "$WORK/renamed-history.json" 'all(r["roster"] == ["Default1", "Default2"] for r in d["races"])'

# A history from a newer game cannot take this race: one line, and the game goes on.
python3 - "$DATA/preferences.sqlite3" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1]); db.execute("PRAGMA user_version = 99"); db.commit(); db.close()
PY
run_script refused --seed 22 <<SCRIPT
until lobbyPanel 10
click playButton
click addMarblesButton
click Cobalt
click addToRaceButton
click startRaceButton
until continueButton 120
click continueButton
until lobbyPanel 10
expect-log Cannot record the race of seed 22
quit
SCRIPT
[ "$(grep -c "Cannot record the race" "$WORK/refused.log")" -eq 1 ] || fail "not exactly one line for the refused race"
[ "$("$BIN" history --data-dir "$DATA" --json | python3 -c 'import json,sys; print(len(json.load(sys.stdin)["races"]))')" = 2 ] \
  || fail "the refused race was stored"
echo ok
