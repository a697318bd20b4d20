# The rewarded ad is never a dead end: after an ad closed early, one that failed to open
# or a load that failed, Watch ad says on screen that the ad is not ready, a new ad is
# loaded after a short wait, and the save goes through with it.
source "$(dirname "$0")/common.bash"
for first in close fail-show fail-load; do
  DATA="$WORK/data-$first"
  mkdir -p "$DATA"
  run_script "$first" <<SCRIPT
ad rewarded $first
until lobbyPanel 10
click marblesButton
until marblesViewScreen 5
click addButton
type bigMarbleNameInputField Second
click saveButton
until showRewardedAdButton 5
wait 1
click showRewardedAdButton
wait 1
click saveButton
until showRewardedAdButton 5
click showRewardedAdButton
frames 1
dump $WORK/$first-none.json
ad rewarded reward
wait 5
click showRewardedAdButton
wait 2
dump $WORK/$first-saved.json
quit
SCRIPT
  json_check "$WORK/$first-none.json" "obj('AdScreen')['activeInHierarchy'] and obj('adNotReadyText')['activeInHierarchy'] and obj('adNotReadyText')['text'] == 'The ad is not ready yet. Try again in a moment.'"
  json_check "$WORK/$first-saved.json" "$kids('marbleContainer') == ['Default1', 'Default2', 'Second'] and not obj('AdScreen')['active']"
  [ "$(prefs get marbles | python3 -c 'import json,sys; print([m["name"] for m in json.load(sys.stdin)["items"]])')" = "['Default1', 'Default2', 'Second']" ] ||
    fail "$first: the save after a new ad was not stored"
  [ "$(grep -c 'Loading the rewarded ad.' "$WORK/$first.log")" -ge 2 ] || fail "$first: no new ad was loaded"
done
echo ok
