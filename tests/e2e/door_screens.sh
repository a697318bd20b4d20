# The screens that answer before the one beneath: the confirmation before a delete and
# before leaving a race, the ad offer when no ad is ready, the picker's empty page and a
# race's results board opened from the history. With a second argument the screenshots
# are copied into that folder (docs/screens is made this way).
source "$(dirname "$0")/common.bash"
OUT=${2:-}
home="$WORK/home"
mkdir -p "$home/Pictures"
prefs set-string marbles "{\"items\":[$(m Ruby '#E0115F'),$(m Jade '#00A86B'),$(m Storm '#5B6C8F')]}" > /dev/null
prefs set-string racingMarbles "{\"items\":[$(m Ruby '#E0115F'),$(m Jade '#00A86B'),$(m Storm '#5B6C8F')]}" > /dev/null
HOME="$home" XDG_CONFIG_HOME="$home/.config" run_script screens --seed 4 <<SCRIPT
until lobbyPanel 10
wait 1
click playButton
click startRaceButton
until countdownDisplay 30
wait 6
back
frames 2
screenshot $WORK/confirm-leave.png
click confirmNoButton
until continueButton 120
# Every marble through, so that the race's board from the history is a whole one.
wait 30
# The lobby's first request for a rewarded ad fails: the ad offer finds none ready.
ad rewarded fail-load
click continueButton
until lobbyPanel 10
click historyButton
until historyRow1 5
click historyRow1
frames 2
screenshot $WORK/history-board.png
back
click historyBackButton
click marblesButton
until marblesViewScreen 5
click marbleContainer/Storm
click deleteButton
frames 2
screenshot $WORK/confirm-delete.png
click confirmNoButton
click addButton
click uploadImageButton
until galleryPicker 5
frames 2
screenshot $WORK/picker-empty.png
back
click saveButton
until showRewardedAdButton 5
frames 1
click showRewardedAdButton
frames 2
screenshot $WORK/ad-not-ready.png
dump $WORK/ad-not-ready.json
quit
SCRIPT
json_check "$WORK/ad-not-ready.json" 'obj("adNotReadyText")["activeInHierarchy"]'
for f in confirm-leave history-board confirm-delete picker-empty ad-not-ready; do
  png_check "$WORK/$f.png" 540 960
  if [ -n "$OUT" ]; then cp "$WORK/$f.png" "$OUT/$f.png"; fi
done
echo ok
