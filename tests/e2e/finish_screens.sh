# The finish as a show at 540 x 960 and 1280 x 720: the winner's moment (the camera closed
# in, confetti), the podium and the results board, of one race of six marbles, three of
# them photo marbles. Checks that each screen is drawn, that the race clock, as the winner
# crosses, reads the winner's time as simulate gives it for the same seed, and that the
# closed-in view shows the backdrop all over; with a
# second argument (a folder) it also keeps the pictures there.
source "$(dirname "$0")/common.bash"
OUT=${2:-}
photo_marbles "$WORK/marbles.json" Ruby '#FFFFFF' 0 Sky '#3CB4FA' - Mint '#FFFFFF' 1 Sun '#FFC139' - Plum '#FFFFFF' 2 Snow '#E0E0E0' -
prefs set-string marbles --file "$WORK/marbles.json"
prefs set-string racingMarbles --file "$WORK/marbles.json"
prefs set-string LikedMarble Sun
for window in 540x960 1280x720; do
  run_script "finish_$window" --seed 4 --window "$window" <<SCRIPT
until lobbyPanel 10
click playButton
click startRaceButton
until confetti 150
dump $WORK/crossing_$window.json
wait 0.4
screenshot $WORK/finish-moment-$window.png
dump $WORK/moment_$window.json
until podium 10
wait 0.6
screenshot $WORK/finish-podium-$window.png
until resultsBoard 10
wait 0.5
screenshot $WORK/finish-results-$window.png
quit
SCRIPT
  # simulate's race of the seed, with the favourite the play screen stored for the race.
  "$BIN" simulate --data-dir "$DATA" --seed 4 --races 1 --json > "$WORK/simulated.json" 2>/dev/null
  winner_time=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["races"][0]["winnerTime"])' "$WORK/simulated.json")
  log_has "finish_$window" "after $(printf '%.3f' "$winner_time") s"
  json_check "$WORK/crossing_$window.json" "obj('raceClock')['text'] == '%.1f s' % $winner_time"
  # Closed in and turned onto the winner, the view shows the course's backdrop all over:
  # the backdrop (100 pixels a unit) covers the camera's view.
  json_check "$WORK/moment_$window.json" '(lambda b, v: all(abs(b["position"][k] - v[k]) + (v[2] * 9 / 16, v[2])[k] <= b["spriteSize"][k] * b["scale"][k] / 200 + 1e-3 for k in (0, 1)))(obj("backdrop"), obj("MainCamera")["view"])'
  for shot in finish-moment finish-podium finish-results; do
    png_check "$WORK/$shot-$window.png" "${window%x*}" "${window#*x}"
    [ -z "$OUT" ] || cp "$WORK/$shot-$window.png" "$OUT/$shot-$window.png"
  done
done
echo ok
