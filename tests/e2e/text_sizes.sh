# Every text of every screen outside the race itself is big enough to read: at least
# 14 px high in a 540 x 960 window and 12 px at 1280 x 720 (each text's `screenPx` in the
# dump). The screens: the lobby, the settings, the play screen with its roster and its
# course picker, the roster's add view, the question before leaving a race, the podium,
# the results board, the history view (rows with and without notes) and a race's board
# from it, the Grand Prix standings, the marbles screen with a marble's career, the
# question before a delete, its add view, the picture picker and the ad offer.
source "$(dirname "$0")/common.bash"
five="$(m Ruby '#E0115F'),$(m Jade '#00A86B'),$(m Onyx '#5A5F7A'),$(m Amber '#FFBF00'),$(m Sky '#3CB4FA')"
finish='until continueButton 150
until resultsBoard 10
frames 2'
for window in 540x960 1280x720; do
  rm -rf "$DATA" && mkdir -p "$DATA"
  prefs set-string marbles "{\"items\":[$five]}" > /dev/null
  prefs set-string racingMarbles "{\"items\":[$(m Ruby '#E0115F'),$(m Jade '#00A86B'),$(m Onyx '#5A5F7A')]}" > /dev/null
  # The course button's press moves on to the sprint, the shortest course.
  prefs set-string SelectedCourse foundry > /dev/null
  mkdir -p "$WORK/home/Pictures"
  HOME="$WORK/home" run_script "screens_$window" --seed 3 --window "$window" <<SCRIPT
until lobbyPanel 10
frames 2
dump $WORK/lobby_$window.json
click settingsButton
frames 2
dump $WORK/settings_$window.json
click lobbyButton
until lobbyPanel 5
click playButton
frames 2
dump $WORK/play_$window.json
click courseButton
frames 2
dump $WORK/course_$window.json
click addMarblesButton
frames 2
dump $WORK/rosterAdd_$window.json
click Amber
click Sky
click addToRaceButton
frames 2
click startRaceButton
until countdownDisplay 30
wait 2
back
frames 2
dump $WORK/leave_$window.json
click confirmNoButton
until continueButton 150
frames 2
dump $WORK/podium_$window.json
until resultsBoard 10
frames 2
dump $WORK/results_$window.json
click continueButton
until lobbyPanel 10
click playButton
click startRaceButton
$finish
click continueButton
until lobbyPanel 10
click historyButton
until historyRow2 5
frames 2
click historyRow1
frames 2
dump $WORK/historyBoard_$window.json
click historyBoardCloseButton
back
until lobbyPanel 5
click marblesButton
until marblesViewScreen 5
click Jade
frames 3
dump $WORK/career_$window.json
click deleteButton
frames 2
dump $WORK/delete_$window.json
click confirmNoButton
click addButton
frames 2
dump $WORK/marblesAdd_$window.json
click uploadImageButton
until galleryPicker 5
frames 2
dump $WORK/picker_$window.json
back
click saveButton
until showRewardedAdButton 5
frames 1
dump $WORK/adOffer_$window.json
click adCloseButton
back
back
until lobbyPanel 5
click playButton
click grandPrixButton
until countdownDisplay 30
$finish
click continueButton
until grandPrixStandings 5
frames 2
dump $WORK/grandPrix_$window.json
quit
SCRIPT
  # Two marbles leave the collection: the rows say so in their notes, one of them under
  # a line of its replay.
  prefs set-string marbles "{\"items\":[$(m Ruby '#E0115F'),$(m Jade '#00A86B'),$(m Onyx '#5A5F7A')]}" > /dev/null
  run_script "notes_$window" --seed 3 --window "$window" <<SCRIPT
until lobbyPanel 10
click historyButton
until historyRow2 5
click historyRow2/watchAgainButton
until continueButton 150
click continueButton
until historyRow2 10
frames 2
dump $WORK/history_$window.json
quit
SCRIPT
  json_check "$WORK/history_$window.json" 'sum(1 for o in d["objects"] if o["name"] == "noteLabel" and "Watched again" in o["text"] and "no longer in the collection" in o["text"]) >= 1'
  least=14; [ "$window" = 1280x720 ] && least=12
  python3 - "$WORK" "$window" "$least" <<'PY' || fail "texts under $least px at $window"
import json, sys
work, window, least = sys.argv[1], sys.argv[2], float(sys.argv[3])
bad = []
for screen in ["lobby", "settings", "play", "course", "rosterAdd", "leave", "podium", "results", "history",
               "historyBoard", "career", "delete", "marblesAdd", "picker", "adOffer", "grandPrix"]:
    d = json.load(open(f"{work}/{screen}_{window}.json"))
    texts = [o for o in d["objects"] if o["activeInHierarchy"] and o.get("text")]
    if len(texts) < 5: bad.append((screen, f"only {len(texts)} texts"))
    bad += [(screen, o["path"], o["screenPx"]) for o in texts if o["screenPx"] < least]
for b in bad: print(*b, file=sys.stderr)
sys.exit(1 if bad else 0)
PY
done
echo ok
