# A Grand Prix of eight marbles: the standings after its second race and the podium after
# its last, each once every marble is through. With a second argument the screenshots are
# copied into that folder (docs/screens is made this way).
source "$(dirname "$0")/common.bash"
OUT=${2:-}
eight="$(m Ruby '#E0115F'),$(m Jade '#00A86B'),$(m Onyx '#5A5F7A'),$(m Amber '#FFBF00'),$(m Sky '#3CB4FA')"
eight="$eight,$(m Coral '#FF7F50'),$(m Plum '#8E4585'),$(m Mint '#98FF98')"
prefs set-string marbles "{\"items\":[$eight]}" > /dev/null
prefs set-string racingMarbles "{\"items\":[$eight]}" > /dev/null
prefs set-string LikedMarble Amber > /dev/null
race='until countdownDisplay 30
until continueButton 150
wait 30
click continueButton
until grandPrixStandings 5
frames 2'
run_script screens --seed 12 <<SCRIPT
until lobbyPanel 10
click playButton
click grandPrixButton
$race
click nextRaceButton
$race
screenshot $WORK/grand-prix-standings.png
click nextRaceButton
$race
screenshot $WORK/grand-prix-podium.png
quit
SCRIPT
for shot in grand-prix-standings grand-prix-podium; do
  png_check "$WORK/$shot.png" 540 960
  [ -z "$OUT" ] || cp "$WORK/$shot.png" "$OUT/$shot.png"
done
echo ok
