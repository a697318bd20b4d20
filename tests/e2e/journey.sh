# The whole journey of a new player through the real binary, from an empty data folder:
# start-up, the lobby, a new marble with a real JPEG photo paid for by the rewarded ad, a
# roster of three, the interstitial before the race, the race and its winner, continue,
# a second race (now at time scale 1.4) and back; then the stored data.
# With JOURNEY_SCREENS=DIR the screens of the journey are written there as PNG files
# (tools/screens.sh uses it for the README); MARBLE_RACE_ARGS adds options to each run.
source "$(dirname "$0")/common.bash"
cp "$(dirname "$0")/fixtures/sunset.jpg" "$WORK/sunset.jpg"
shots=${JOURNEY_SCREENS:-$WORK}
mkdir -p "$shots"
# shellcheck disable=SC2086
run_script journey --seed 11 ${MARBLE_RACE_ARGS:-} <<SCRIPT
# Both ads are watched to the end and end by themselves (in a window too).
ad rewarded reward
ad interstitial reward
wait 1
screenshot $shots/journey-1-start.png
until lobbyPanel 10
frames 30
screenshot $shots/journey-2-lobby.png
click marblesButton
until marblesViewScreen 5
click addButton
type bigMarbleNameInputField Sunny
click "#FFFF00"
pick sunset.jpg
click uploadImageButton
frames 2
screenshot $shots/journey-3-new-marble.png
click saveButton
until showRewardedAdButton 5
wait 1
click showRewardedAdButton
frames 10
screenshot $shots/journey-4-rewarded-ad.png
wait 2
click marblesPanel/backButton
click playButton
until racingMarblesView 5
click addMarblesButton
until addMarbleContainer 5
click Default1
click Default2
click Sunny
click addToRaceButton
frames 10
screenshot $shots/journey-5-roster.png
dump $WORK/roster.json
click startRaceButton
expect-log Showing interstitial ad.
frames 10
screenshot $shots/journey-6-interstitial.png
until countdownDisplay 30
frames 30
screenshot $shots/journey-7-countdown.png
wait 6
screenshot $shots/journey-8-race.png
until continueButton 120
screenshot $shots/journey-9-winner.png
dump $WORK/winner.json
click continueButton
until lobbyPanel 10
dump $WORK/back.json
wait 1
click playButton
until racingMarblesView 5
click startRaceButton
until countdownDisplay 30
frames 1
dump $WORK/second.json
until continueButton 120
click continueButton
until lobbyPanel 10
quit
SCRIPT
json_check "$WORK/roster.json" "$kids('racingMarblesContainer') == ['Default1', 'Default2', 'Sunny']"
json_check "$WORK/winner.json" "d['scene'] == 'Race' and obj('winnerText')['text'] in ('Winner: Default1', 'Winner: Default2', 'Winner: Sunny')"
json_check "$WORK/back.json" "d['scene'] == 'Lobby' and abs(d['timeScale'] - 1.4) < 1e-6"
json_check "$WORK/second.json" "d['scene'] == 'Race' and abs(d['timeScale'] - 1.4) < 1e-6"
json_check "$WORK/second.json" "sorted(o['name'] for o in d['objects'] if o['tag'] == 'marble') == ['Default1', 'Default2', 'Sunny']"
[ "$(grep -c 'Showing interstitial ad.' "$WORK/journey.log")" -eq 2 ] || fail "the interstitial was not shown before each race"
[ "$(grep -c 'Race winner: ' "$WORK/journey.log")" -eq 2 ] || fail "two races did not each have a winner"
log_has journey "Interstitial ad full screen content opened."
for f in "$shots"/journey-*.png; do png_check "$f" 540 960; done

# What the player built is stored: three marbles (Sunny with its photo), the roster of
# three, the favourite (the roster screen selects its first marble when it opens again
# after the first race), the volumes.
python3 - "$(prefs get marbles)" "$(prefs get racingMarbles)" <<'PY' || fail "stored data"
import base64, json, sys
marbles = json.loads(sys.argv[1])["items"]
roster = json.loads(sys.argv[2])["items"]
assert [m["name"] for m in marbles] == ["Default1", "Default2", "Sunny"], marbles
sunny = marbles[2]
assert sunny["color"] == "#FFFF00", sunny["color"]
assert base64.b64decode(sunny["imageBase64"])[:8] == b"\x89PNG\r\n\x1a\n", "Sunny's picture is not a PNG"
assert [m["name"] for m in roster] == ["Default1", "Default2", "Sunny"], roster
PY
[ "$(prefs get LikedMarble)" = "Default1" ] || fail "favourite: $(prefs get LikedMarble)"
[ "$(prefs get MusicVolume)" = "0.75" ] || fail "music volume: $(prefs get MusicVolume)"
echo ok
