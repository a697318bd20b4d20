# The three looks of the roster screen: an empty roster with its error label, a roster of
# three with a selection, and the add-marbles view with picks. With a second argument the
# screenshots are copied into that folder (docs/screens is made this way).
source "$(dirname "$0")/common.bash"
OUT=${2:-}

run_script empty <<'SCRIPT'
until lobbyPanel 10
click playButton
until racingMarblesView 5
frames 2
screenshot roster-empty.png
dump empty.json
quit
SCRIPT
json_check "$WORK/empty.json" 'obj("error")["activeInHierarchy"] and obj("error")["text"] == "Add marbles to the race"'

prefs set-string marbles "{\"items\":[$(m Ruby '#E0115F'),$(m Jade '#00A86B'),$(m Onyx '#353839'),$(m Opal '#A8C3BC'),$(m Amber '#FFBF00'),$(m Topaz '#FFC87C'),$(m Sapphire '#0F52BA')]}" > /dev/null
prefs set-string racingMarbles "{\"items\":[$(m Ruby '#E0115F'),$(m Jade '#00A86B'),$(m Onyx '#353839')]}" > /dev/null

run_script three <<'SCRIPT'
until lobbyPanel 10
click playButton
until racingMarblesView 5
click Jade
frames 2
screenshot roster-three.png
dump three.json
click addMarblesButton
until addMarbleContainer 5
click Opal
click Amber
frames 2
screenshot roster-add-view.png
dump add.json
quit
SCRIPT
json_check "$WORK/three.json" "$kids('racingMarblesContainer') == ['Ruby', 'Jade', 'Onyx'] and not obj('error')['active']"
json_check "$WORK/three.json" 'next(o for o in d["objects"] if o["path"].endswith("racingMarblesView/bigMarbleImage/ImageChild"))["tint"] == "#00A86BFF"'
json_check "$WORK/add.json" "$kids('addMarbleContainer') == ['Topaz', 'Sapphire'] and $kids('currentlyRacingContainer') == ['Opal', 'Amber']"
[ "$(prefs get LikedMarble)" = "Jade" ] || fail "favourite: $(prefs get LikedMarble)"
for f in roster-empty roster-three roster-add-view; do
  png_check "$WORK/$f.png" 540 960
  if [ -n "$OUT" ]; then cp "$WORK/$f.png" "$OUT/$f.png"; fi
done
echo ok
