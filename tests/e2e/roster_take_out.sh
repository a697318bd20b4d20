# Taking marbles out of the race and the back button: the remove button takes the
# selected marble back into the pool and stops at two; back leaves the add view with its
# picks kept, then the play screen; a race does not start with one marble.
source "$(dirname "$0")/common.bash"
prefs set-string marbles "{\"items\":[$(m Ruby '#E0115F'),$(m Jade '#00A86B'),$(m Onyx '#353839'),$(m red '#FF0000')]}" > /dev/null
prefs set-string racingMarbles "{\"items\":[$(m Ruby '#E0115F'),$(m Jade '#00A86B'),$(m Onyx '#353839')]}" > /dev/null

run_script takeout <<'SCRIPT'
until lobbyPanel 10
click playButton
until racingMarblesView 5
click deleteButton
frames 1
dump removed.json
click deleteButton
expect-log racing marbles count is 2
click addMarblesButton
until addMarbleContainer 5
click red
click playScreenPanel/backButton
frames 1
dump back1.json
click playScreenPanel/backButton
frames 1
dump back2.json
click playButton
click addMarblesButton
frames 1
dump again.json
quit
SCRIPT
json_check "$WORK/removed.json" "$kids('racingMarblesContainer') == ['Jade', 'Onyx'] and $kids('addMarbleContainer') == ['red', 'Ruby']"
json_check "$WORK/removed.json" 'next(o for o in d["objects"] if o["path"].endswith("racingMarblesView/bigMarbleImage/ImageChild"))["tint"] == "#00A86BFF"'
json_check "$WORK/back1.json" 'obj("racingMarblesView")["activeInHierarchy"] and not obj("addMarblesView")["active"]'
json_check "$WORK/back2.json" 'obj("lobbyPanel")["active"] and not obj("playScreenPanel")["active"]'
json_check "$WORK/again.json" "$kids('currentlyRacingContainer') == ['red'] and $kids('addMarbleContainer') == ['Ruby']"
roster=$(prefs get racingMarbles)
python3 -c 'import json, sys; sys.exit(0 if [m["name"] for m in json.loads(sys.argv[1])["items"]] == ["Jade", "Onyx"] else 1)' "$roster" \
  || fail "stored roster: $roster"
[ "$(prefs get LikedMarble)" = "Jade" ] || fail "favourite: $(prefs get LikedMarble)"

# One marble: start does nothing, the lobby stays.
prefs set-string racingMarbles "{\"items\":[$(m Jade '#00A86B')]}" > /dev/null
run_script one <<'SCRIPT'
until lobbyPanel 10
click playButton
until racingMarblesView 5
click startRaceButton
wait 6
dump one.json
quit
SCRIPT
json_check "$WORK/one.json" 'd["scene"] == "Lobby" and obj("racingMarblesView")["activeInHierarchy"]'
echo ok
