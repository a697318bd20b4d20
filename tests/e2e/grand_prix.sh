# A Grand Prix of three races played through the lobby, the game killed (SIGKILL) on the
# standings after the first race, and continued after a restart from the main panel: the
# stored Grand Prix, its races and its standings agree with simulate --grand-prix.
source "$(dirname "$0")/common.bash"
# Each race waits until its last marble is through (30 game s after the winner is more
# than any course needs), so the standings count every finish as simulate does.
cat > "$WORK/first.script" <<SCRIPT
until lobbyPanel 10
click playButton
click addMarblesButton
click Default1
click Default2
click addToRaceButton
expect-text grandPrixLengthButton/Text 3 races
click grandPrixButton
until countdownDisplay 30
until continueButton 120
wait 30
frames 1
expect-text continueButton/Text Standings
dump first-race.json
click continueButton
until grandPrixStandings 5
dump standings-1.json
wait 100000
SCRIPT
(cd "$WORK" && exec "$BIN" --headless --data-dir "$DATA" --seed 30 --log "$WORK/first.log" --script "$WORK/first.script") \
  > "$WORK/first.out" 2>&1 &
pid=$!
disown "$pid"
# The kill waits for the standings' log line and for the script's dump of them: the line
# is written as the standings show, the dump a frame or more later, and a kill between the
# two left no dump (or half of one) to check.
standings_dumped() {
  python3 -c 'import json, sys; json.load(open(sys.argv[1]))' "$WORK/standings-1.json" 2>/dev/null
}
for _ in $(seq 1 600); do
  grep -q "Grand Prix standings after race 1" "$WORK/first.log" 2>/dev/null && standings_dumped && break
  kill -0 "$pid" 2>/dev/null || { cat "$WORK/first.out" >&2; fail "the first run ended before its standings"; }
  sleep 0.1
done
grep -q "Grand Prix standings after race 1" "$WORK/first.log" || fail "no standings after the first race"
standings_dumped || fail "the standings after the first race were not dumped"
kill -KILL "$pid"
while kill -0 "$pid" 2>/dev/null; do sleep 0.05; done
json_check "$WORK/first-race.json" 'not obj("raceAgainButton")["active"]'
json_check "$WORK/standings-1.json" 'obj("grandPrixStandings")["activeInHierarchy"] and obj("nextRaceButton")["active"]'
json_check "$WORK/standings-1.json" 'at("standingRow1/points")["text"] == "25" and at("standingRow2/points")["text"] == "18"'
json_check "$WORK/standings-1.json" 'obj("grandPrixRaceText")["text"].startswith("Race 1 of 3")'

"$BIN" history --data-dir "$DATA" --json > "$WORK/killed.json"
json_check "$WORK/killed.json" 'd["grandsPrix"][0]["state"] == "running" and d["grandsPrix"][0]["races"] == [30]'

run_script second <<SCRIPT
until lobbyPanel 10
wait 1
expect-text continueGrandPrixButton/Text Continue Grand Prix 2/3
click continueGrandPrixButton
expect-log Showing interstitial ad.
until countdownDisplay 30
expect-log Race seed: 31
until continueButton 120
wait 30
click continueButton
until grandPrixStandings 5
click nextRaceButton
until countdownDisplay 30
expect-log Race seed: 32
until continueButton 120
wait 30
click continueButton
until grandPrixPodium 5
dump podium.json
click grandPrixFinishButton
until lobbyPanel 10
frames 2
dump lobby.json
quit
SCRIPT
json_check "$WORK/podium.json" 'obj("grandPrixFinishButton")["active"] and not obj("nextRaceButton")["active"]'
json_check "$WORK/lobby.json" 'not obj("continueGrandPrixButton")["active"]'

"$BIN" history --data-dir "$DATA" --json > "$WORK/history.json"
favourite=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["grandsPrix"][0]["favourite"] or "none")' "$WORK/history.json")
"$BIN" simulate --data-dir "$DATA" --grand-prix 3 --seed 30 --favourite "$favourite" --json > "$WORK/sim.json" 2>/dev/null
"$BIN" stats --data-dir "$DATA" --json > "$WORK/stats.json"
python3 - "$WORK/history.json" "$WORK/sim.json" "$WORK/stats.json" "$WORK/podium.json" <<'PY' || fail "the Grand Prix played and the one simulated disagree"
import json, sys
history = json.load(open(sys.argv[1]))
gp = history["grandsPrix"][0]
sim = json.load(open(sys.argv[2]))["grandPrix"]
stats = {m["name"]: m for m in json.load(open(sys.argv[3]))["marbles"]}
podium = {o["name"]: o for o in json.load(open(sys.argv[4]))["objects"]}
assert gp["state"] == "finished" and gp["races"] == [30, 31, 32], gp
assert gp["courses"] == sim["courses"], (gp, sim)
assert [r["seed"] for r in sim["races"]] == [30, 31, 32], sim
assert gp["standings"] == sim["standings"], (gp["standings"], sim["standings"])
winner = gp["standings"][0]["name"]
assert podium["podiumName1"]["text"] == winner, podium["podiumName1"]
assert stats[winner]["grandPrixWins"] == 1 and sum(m["grandPrixWins"] for m in stats.values()) == 1, stats
assert all(m["races"] == 3 for m in stats.values()), stats
# Every race of the Grand Prix is a race of the history, once.
assert sorted(r["seed"] for r in history["races"]) == [30, 31, 32], history["races"]
PY
"$BIN" history --data-dir "$DATA" | grep -q "Grand Prix of seed 30  3 of 3 races  finished" || fail "no Grand Prix in the history table"
echo ok
