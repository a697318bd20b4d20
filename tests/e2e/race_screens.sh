# The race screens: six marbles, three of them photo marbles, in the cage during the
# countdown, in motion down the course, and the winner banner. Checks that each screen is
# drawn; with a second argument (a folder) it also keeps the pictures there.
source "$(dirname "$0")/common.bash"
OUT=${2:-}
photo_marbles "$WORK/marbles.json" Ruby '#FF0000' 0 Sky '#3CB4FA' - Mint '#4CCC78' 1 Sun '#FFC139' - Plum '#800080' 2 Snow '#FFFFFF' -
prefs set-string marbles --file "$WORK/marbles.json"
prefs set-string racingMarbles --file "$WORK/marbles.json"
prefs set-string LikedMarble Sun
run_script screens --seed 4 <<SCRIPT
until lobbyPanel 10
click playButton
click startRaceButton
until countdownDisplay 30
frames 20
screenshot $WORK/race-countdown.png
wait 6
screenshot $WORK/race-motion.png
until continueButton 90
screenshot $WORK/race-winner.png
quit
SCRIPT
for shot in race-countdown race-motion race-winner; do
  png_check "$WORK/$shot.png" 540 960
  [ -z "$OUT" ] || cp "$WORK/$shot.png" "$OUT/$shot.png"
done
echo ok
