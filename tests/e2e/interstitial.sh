# The interstitial before the race, through the real binary: a roster of two shows the ad
# over the loading overlay and the race follows once it closes; a roster of one starts
# nothing and shows no ad; a failed load and a failed show still lead to the race.
source "$(dirname "$0")/common.bash"

# A roster of one: the press changes nothing.
prefs set-string marbles "{\"items\":[$(m Ruby '#E0115F'),$(m Jade '#00A86B')]}" >/dev/null
prefs set-string racingMarbles "{\"items\":[$(m Ruby '#E0115F')]}" >/dev/null
run_script one <<'SCRIPT'
until lobbyPanel 10
wait 1
click playButton
click startRaceButton
frames 30
dump one.json
quit
SCRIPT
json_check "$WORK/one.json" 'd["scene"] == "Lobby" and not obj("loadingImage")["active"]'
log_has one "Interstitial ad loaded with response : "
grep -qF "Showing interstitial ad." "$WORK/one.log" && fail "an ad was shown for a refused roster"
grep -qF "Interstitial ad is not ready yet" "$WORK/one.log" && fail "ShowAd ran for a refused roster"

# Two: the ad shows over the overlay, closes by itself, and the race loads.
prefs set-string racingMarbles "{\"items\":[$(m Ruby '#E0115F'),$(m Jade '#00A86B')]}" >/dev/null
run_script two <<'SCRIPT'
until lobbyPanel 10
wait 1
click playButton
click startRaceButton
expect-log Showing interstitial ad.
frames 1
dump showing.json
until countdownDisplay 30
quit
SCRIPT
json_check "$WORK/showing.json" 'd["scene"] == "Lobby" and obj("loadingImage")["activeInHierarchy"]'
log_has two "Interstitial ad full screen content opened."

# An ad that stays until it is closed: the race is prepared beneath it but does not begin,
# and its countdown starts from 3 on the first frame after the ad is gone.
run_script held <<'SCRIPT'
ad interstitial interactive
until lobbyPanel 10
wait 1
click playButton
click startRaceButton
expect-log Showing interstitial ad.
wait 9
dump held.json
back
frames 1
dump closed.json
until countdownDisplay 5
dump first.json
quit
SCRIPT
json_check "$WORK/held.json" 'd["scene"] == "Lobby" and d["adShowing"] and obj("loadingImage")["activeInHierarchy"]'
json_check "$WORK/closed.json" 'not d["adShowing"]'
json_check "$WORK/first.json" 'd["scene"] == "Race" and not d["adShowing"] and obj("countdownDisplay")["text"] == "3"'
log_has held "LoadingImage LoadSceneAsync while 0.9"

# The load fails: the overlay at once; the show fails: the overlay on the next frame tick.
for outcome in fail-load fail-show; do
  run_script "$outcome" <<SCRIPT
ad interstitial $outcome
until lobbyPanel 10
wait 1
click playButton
click startRaceButton
frames 1
dump $outcome.json
until countdownDisplay 30
quit
SCRIPT
  json_check "$WORK/$outcome.json" 'obj("loadingImage")["activeInHierarchy"]'
done
log_has fail-load "Interstitial ad failed to load an ad with error : "
log_has fail-load "Interstitial ad is not ready yet.False"
log_has fail-show "Showing interstitial ad."
log_has fail-show "Interstitial ad failed to open full screen content with error : "
echo ok
