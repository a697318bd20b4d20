# Watch again keeps the photos: a replay takes the current photo of each marble still in
# the collection, and the history row says which marble is gone and replays in colour
# only. A replay's Continue comes back to the history view. The delete that takes the
# photo marble away is confirmed with its race count.
source "$(dirname "$0")/common.bash"
cp "$(dirname "$0")/fixtures/sunset.jpg" "$WORK/sunset.jpg"
run_script photos --seed 9 <<SCRIPT
until lobbyPanel 10
$(add_photo_marble Sunny)
click marblesPanel/backButton
click playButton
click addMarblesButton
click Sunny
click Default1
click addToRaceButton
click startRaceButton
until countdownDisplay 30
dump $WORK/race.json
until continueButton 120
click continueButton
until lobbyPanel 10
click historyButton
until historyRow1 5
dump $WORK/history.json
click historyRow1/watchAgainButton
until replayBadge 30
dump $WORK/replay.json
until continueButton 120
click continueButton
until historyView 10
click historyBackButton
click marblesButton
until marblesViewScreen 5
click marbleContainer/Sunny
click deleteButton
frames 1
dump $WORK/asking.json
click confirmYesButton
click marblesPanel/backButton
click historyButton
until historyRow1 5
dump $WORK/history-gone.json
click historyRow1/watchAgainButton
until replayBadge 30
dump $WORK/replay-gone.json
quit
SCRIPT
# The picture in the middle of each race marble: a photo's, or the plain disc's.
centre='(lambda n: next(o for o in d["objects"] if o["name"] == n and o["tag"] == "marble")["spriteCentre"])'
photo=$(python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); print(next(o for o in d["objects"] if o["name"] == "Sunny" and o["tag"] == "marble")["spriteCentre"])' "$WORK/race.json")
json_check "$WORK/race.json" "$centre('Sunny') != $centre('Default1')"
json_check "$WORK/history.json" 'not any(o["name"] == "noteLabel" for o in d["objects"])'
json_check "$WORK/replay.json" "$centre('Sunny') == '$photo'"
json_check "$WORK/asking.json" "obj('confirmMessage')['text'] == 'Delete Sunny? Its 1 race stays in the history.'"
json_check "$WORK/history-gone.json" "'Sunny is no longer in the collection' in at('historyRow1/noteLabel')['text']"
json_check "$WORK/replay-gone.json" "$centre('Sunny') == $centre('Default1')"
[ "$(prefs get marbles | python3 -c 'import json,sys; print([m["name"] for m in json.load(sys.stdin)["items"]])')" = "['Default1', 'Default2']" ] ||
  fail "the deleted marble is still stored"
echo ok
