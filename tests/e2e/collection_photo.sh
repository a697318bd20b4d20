# The collection through the real binary with a real JPEG photo: a marble added with the
# photo (paid for by the rewarded ad) shows in the roster's pool; renamed while it races,
# it leaves the race and comes back to the pool under its new name; one marble deleted.
source "$(dirname "$0")/common.bash"
cp "$(dirname "$0")/fixtures/sunset.jpg" "$WORK/sunset.jpg"

# stored KEY PYTHON-EXPRESSION: the expression, with `items` bound to the stored list of
# KEY, must be true.
stored() {
  local text
  text=$(prefs get "$1")
  python3 - "$text" "$2" <<'PY' || fail "stored $1 fails $2: ${text:0:300}"
import json, sys
items = json.loads(sys.argv[1])["items"]
names = [m["name"] for m in items]
def one(name):
    return next(m for m in items if m["name"] == name)
sys.exit(0 if eval(sys.argv[2]) else 1)
PY
}

run_script add <<SCRIPT
until lobbyPanel 10
$(add_photo_marble Sunny '#FFFF00')
dump added.json
click marblesPanel/backButton
click playButton
until racingMarblesView 5
click addMarblesButton
until addMarbleContainer 5
frames 1
dump pool.json
click Sunny
click Default1
click addToRaceButton
frames 1
dump racing.json
quit
SCRIPT
log_has add "Rewarded ad loaded with response : "
log_has add "Loading the rewarded ad."
stored marbles 'names == ["Default1", "Default2", "Sunny"] and one("Sunny")["color"] == "#FFFF00" and len(one("Sunny")["imageBase64"]) > 1000'
json_check "$WORK/added.json" "$kids('marbleContainer') == ['Default1', 'Default2', 'Sunny'] and obj('bigMarbleName')['text'] == 'Sunny'"
json_check "$WORK/added.json" 'next(o for o in d["objects"] if o["path"].endswith("marbleContainer/Sunny/ImageChild"))["hasSprite"]'
json_check "$WORK/added.json" 'not obj("AdScreen")["active"] and obj("marblesViewScreen")["active"]'
json_check "$WORK/pool.json" "$kids('addMarbleContainer') == ['Default1', 'Default2', 'Sunny']"
json_check "$WORK/pool.json" 'next(o for o in d["objects"] if o["path"].endswith("addMarbleContainer/Sunny/ImageChild"))["hasSprite"]'
stored racingMarbles 'names == ["Sunny", "Default1"]'

# Renamed while it races: it leaves the race and the stored roster and shows at the end of
# the pool under its new name, picture and all.
run_script rename <<'SCRIPT'
until lobbyPanel 10
click marblesButton
until marblesViewScreen 5
click marbleContainer/Sunny
click editButton
type bigMarbleNameInputField Sunset
click saveButton
until showRewardedAdButton 5
wait 1
click showRewardedAdButton
wait 2
click marblesPanel/backButton
click playButton
until racingMarblesView 5
frames 1
dump roster.json
click addMarblesButton
frames 1
dump pool.json
quit
SCRIPT
stored marbles 'names == ["Default1", "Default2", "Sunset"] and len(one("Sunset")["imageBase64"]) > 1000'
stored racingMarbles 'names == ["Default1"]'
json_check "$WORK/roster.json" "$kids('racingMarblesContainer') == ['Default1']"
json_check "$WORK/pool.json" "$kids('addMarbleContainer') == ['Default2', 'Sunset']"
json_check "$WORK/pool.json" 'next(o for o in d["objects"] if o["path"].endswith("addMarbleContainer/Sunset/ImageChild"))["hasSprite"]'

# Delete one, once confirmed: three marbles become two, in the store and in the roster's
# pool. At two, Delete asks nothing.
run_script delete <<'SCRIPT'
until lobbyPanel 10
click marblesButton
until marblesViewScreen 5
click marbleContainer/Default2
click deleteButton
frames 1
dump asking.json
click confirmYesButton
frames 1
dump deleted.json
click deleteButton
frames 1
dump kept.json
click marblesPanel/backButton
click playButton
click addMarblesButton
frames 1
dump pool.json
quit
SCRIPT
stored marbles 'names == ["Default1", "Sunset"]'
json_check "$WORK/asking.json" "obj('confirmDialog')['activeInHierarchy'] and obj('confirmMessage')['text'] == 'Delete Default2? It has not raced yet.' and $kids('marbleContainer') == ['Default1', 'Default2', 'Sunset']"
json_check "$WORK/deleted.json" "not obj('confirmDialog')['active'] and $kids('marbleContainer') == ['Default1', 'Sunset'] and obj('bigMarbleName')['text'] == 'Default1'"
json_check "$WORK/kept.json" "not obj('confirmDialog')['active'] and $kids('marbleContainer') == ['Default1', 'Sunset']"
json_check "$WORK/pool.json" "$kids('addMarbleContainer') == ['Sunset']"
echo ok
