# The results board after a race of five, the history view after three races and a
# marble's career on the collection screen. With a second argument the screenshots are
# copied into that folder (docs/screens is made this way).
source "$(dirname "$0")/common.bash"
OUT=${2:-}
five="$(m Ruby '#E0115F'),$(m Jade '#00A86B'),$(m Onyx '#5A5F7A'),$(m Amber '#FFBF00'),$(m Sky '#3CB4FA')"
prefs set-string marbles "{\"items\":[$five]}" > /dev/null
prefs set-string racingMarbles "{\"items\":[$five]}" > /dev/null
prefs set-string LikedMarble Jade > /dev/null
# Jade is each race's favourite (opening the play screen picks the first marble). Each race
# goes on until every marble is through (well within 30 game s of the winner), so that the
# history and the career count whole races.
race='click playButton
click Jade
click startRaceButton
until continueButton 150
wait 30'
run_script screens --seed 8 <<SCRIPT
until lobbyPanel 10
$race
click continueButton
until lobbyPanel 10
$race
click continueButton
until lobbyPanel 10
$race
screenshot $WORK/results-board.png
click continueButton
until lobbyPanel 10
click historyButton
until historyRow3 5
frames 2
screenshot $WORK/history-view.png
back
until lobbyPanel 5
click marblesButton
until marblesViewScreen 5
click Jade
frames 3
screenshot $WORK/career.png
dump $WORK/career.json
quit
SCRIPT
json_check "$WORK/career.json" 'obj("careerRaces")["text"] == "3" and obj("bigMarbleName")["text"] == "Jade"'
# Every marble of the three races finished, and the career's wins are Jade's wins.
"$BIN" history --data-dir "$DATA" --json > "$WORK/history.json"
python3 - "$WORK/history.json" "$WORK/career.json" <<'PY' || fail "the races or the career are not whole"
import json, sys
h, d = json.load(open(sys.argv[1])), json.load(open(sys.argv[2]))
races = h["races"] if isinstance(h, dict) else h
assert len(races) == 3, races
assert all(r.get("place") for race in races for r in race["results"]), races
wins = sum(1 for race in races for r in race["results"] if r["name"] == "Jade" and r["place"] == 1)
shown = next(o["text"] for o in d["objects"] if o["name"] == "careerWins")
assert shown == str(wins), (shown, wins)
PY
json_check "$WORK/career.json" 'len([o for o in d["objects"] if o["path"].endswith("careerBars/" + o["name"]) and o["active"]]) == 3'
for shot in results-board history-view career; do
  [ -s "$WORK/$shot.png" ] || fail "no $shot screenshot"
  if [ -n "$OUT" ]; then cp "$WORK/$shot.png" "$OUT/$shot.png"; fi
done
echo ok
