# The race's HUD through the real binary: every text the race shows is big enough to read
# (at least 14 px high in a 540 x 960 window, 12 px at 1280 x 720), the standings list the
# marbles in the race's order (lowest first), no ad is on screen while racing, and the
# camera button and the C key cycle the camera's modes. In a landscape window the panel
# stands beside the course. With a second argument (a folder) it keeps the countdown and
# mid-race pictures of both windows there.
source "$(dirname "$0")/common.bash"
OUT=${2:-}
roster="{\"items\":[$(m Ruby '#E0115F'),$(m Jade '#00A86B'),$(m Sky '#3CB4FA'),$(m Sun '#FFC139'),$(m Plum '#800080'),$(m Snow '#FFFFFF')]}"
prefs set-string marbles "$roster"
prefs set-string racingMarbles "$roster"
prefs set-string LikedMarble Jade

for window in 540x960 1280x720; do
  run_script "race_$window" --seed 5 --window "$window" <<SCRIPT
until lobbyPanel 10
click playButton
click startRaceButton
until countdownDisplay 30
frames 10
dump $WORK/countdown_$window.json
frames 30
screenshot $WORK/show-countdown-$window.png
wait 8
dump $WORK/race_$window.json
screenshot $WORK/show-race-$window.png
click cameraButton
expect-text cameraButton/Text "Favourite cam"
click cameraButton
expect-text cameraButton/Text "Overview"
wait 2
dump $WORK/overview_$window.json
key c
expect-text cameraButton/Text "Leader cam"
quit
SCRIPT
  least=14; [ "$window" = 1280x720 ] && least=12
  for shot in countdown race overview; do
    f="$WORK/${shot}_$window.json"
    json_check "$f" 'd["scene"] == "Race" and d["adShowing"] is False'
    # Every text on screen, UI or world, stands at least this high.
    json_check "$f" "all(o['screenPx'] >= $least for o in d['objects'] if o['activeInHierarchy'] and o.get('text'))"
    json_check "$f" "sum(1 for o in d['objects'] if o['activeInHierarchy'] and o.get('text')) >= 20"
  done
  f="$WORK/race_$window.json"
  # One row per marble, in the order of the marbles' heights (lowest first).
  json_check "$f" '[o["text"] for o in d["objects"] if o["path"].endswith("standingsRow/standingsName")] == [o["name"] for o in sorted((o for o in d["objects"] if o["tag"] == "marble"), key=lambda o: o["position"][1])]'
  json_check "$f" 'len([o for o in d["objects"] if o["name"] == "standingsRow"]) == 6'
  json_check "$f" 'obj("standingsPanel")["activeInHierarchy"] and obj("progressStrip")["activeInHierarchy"]'
  json_check "$f" 'obj("leaderTag")["text"] == "1st" and obj("raceClock")["text"].endswith(" s")'
  # The ring sits on the favourite (the roster screen stores the marble it selects).
  liked=$(prefs get LikedMarble)
  json_check "$f" "obj('favouriteRing')['position'][:2] == obj('$liked')['position'][:2]"
  # Portrait: over the course's foot; landscape: beside the course, outside its column.
  if [ "$window" = 1280x720 ]; then
    json_check "$f" 'obj("standingsPanel")["rect"][0] >= 1080'
  else
    json_check "$f" 'obj("standingsPanel")["rect"][0] + obj("standingsPanel")["rect"][2] < 1080'
  fi
  for shot in show-countdown show-race; do
    png_check "$WORK/$shot-$window.png" "${window%x*}" "${window#*x}"
    [ -z "$OUT" ] || cp "$WORK/$shot-$window.png" "$OUT/$shot-$window.png"
  done
done
echo ok
