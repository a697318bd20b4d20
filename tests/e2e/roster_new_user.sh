# A new player's way to the first race: lobby, play screen, both default marbles picked
# and added to the race, start; the loading overlay shows and the race scene loads with
# the roster handed over.
source "$(dirname "$0")/common.bash"
run_script newuser <<'SCRIPT'
until lobbyPanel 10
click playButton
until racingMarblesView 5
dump empty.json
expect-text error Add marbles to the race
click addMarblesButton
until addMarbleContainer 5
click Default1
click Default2
frames 1
dump picked.json
click addToRaceButton
frames 1
dump roster.json
click startRaceButton
until loadingImage 5
dump overlay.json
until countdownDisplay 30
frames 1
dump race.json
quit
SCRIPT
json_check "$WORK/empty.json" "$kids('racingMarblesContainer') == [] and $kids('addMarbleContainer') == ['Default1', 'Default2']"
json_check "$WORK/empty.json" 'obj("error")["activeInHierarchy"] and not at("racingMarblesView/deleteButton")["active"]'
json_check "$WORK/picked.json" "$kids('addMarbleContainer') == [] and $kids('currentlyRacingContainer') == ['Default1', 'Default2']"
json_check "$WORK/roster.json" "$kids('racingMarblesContainer') == ['Default1', 'Default2'] and $kids('currentlyRacingContainer') == []"
json_check "$WORK/roster.json" 'obj("racingMarblesView")["active"] and not obj("addMarblesView")["active"]'
json_check "$WORK/roster.json" 'not obj("error")["active"] and at("racingMarblesView/deleteButton")["active"]'
# The tiles wear their marbles' colours; the big preview shows the last added marble.
json_check "$WORK/roster.json" 'next(o for o in d["objects"] if o["path"].endswith("racingMarblesContainer/Default1/ImageChild"))["tint"] == "#FF0000FF"'
json_check "$WORK/roster.json" 'next(o for o in d["objects"] if o["path"].endswith("racingMarblesView/bigMarbleImage/ImageChild"))["tint"] == "#0000FFFF"'
json_check "$WORK/overlay.json" 'd["scene"] == "Lobby" and obj("loadingImage")["activeInHierarchy"]'
json_check "$WORK/race.json" 'd["scene"] == "Race"'
json_check "$WORK/race.json" '[o["name"] for o in d["objects"] if o["tag"] == "marble"] == ["Default1", "Default2"]'
roster=$(prefs get racingMarbles)
python3 -c 'import json, sys; sys.exit(0 if [m["name"] for m in json.loads(sys.argv[1])["items"]] == ["Default1", "Default2"] else 1)' "$roster" \
  || fail "stored roster: $roster"
[ "$(prefs get LikedMarble)" = "Default2" ] || fail "favourite: $(prefs get LikedMarble)"
echo ok
