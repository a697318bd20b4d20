# Race again on the results board: the same roster, course and favourite on the run's
# next seed, the interstitial before it, and a race that counts like any other.
source "$(dirname "$0")/common.bash"
run_script again --seed 7 <<SCRIPT
until lobbyPanel 10
$START_RACE_WITH_DEFAULTS
until continueButton 120
frames 1
expect-text raceAgainButton/Text Race again
click raceAgainButton
expect-log Racing again with seed 8
until loadingImage 10
until countdownDisplay 30
expect-log Race seed: 8
until continueButton 120
dump $WORK/second.json
click continueButton
until lobbyPanel 10
quit
SCRIPT
# The ad comes between the press and the next race's seed.
grep -v LoadSceneAsync "$WORK/again.log" | grep -A50 "Racing again with seed 8" | grep -B50 "Race seed: 8" |
  grep -q "Showing interstitial ad." || fail "no interstitial before the race run again"
json_check "$WORK/second.json" 'not any(o["name"] == "replayBadge" for o in d["objects"])'
"$BIN" history --data-dir "$DATA" --json > "$WORK/history.json"
favourite=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["races"][1]["favourite"])' "$WORK/history.json")
"$BIN" simulate --data-dir "$DATA" --seed 8 --races 1 --favourite "$favourite" --json > "$WORK/sim.json" 2>/dev/null
python3 - "$WORK/history.json" "$WORK/sim.json" <<'PY' || fail "the race run again is not the race of the next seed"
import json, sys
again, first = json.load(open(sys.argv[1]))["races"]
sim = json.load(open(sys.argv[2]))["races"][0]
assert (first["seed"], again["seed"]) == (7, 8), (first, again)
assert not again["replay"] and not first["replay"], (first, again)
for key in ("roster", "favourite", "course", "courseHash"):
    assert again[key] == first[key], key
assert again["results"][0]["name"] == sim["winner"], (again, sim)
PY
"$BIN" stats --data-dir "$DATA" --json > "$WORK/stats.json"
json_check "$WORK/stats.json" 'all(m["races"] == 2 for m in d["marbles"])'
echo ok
