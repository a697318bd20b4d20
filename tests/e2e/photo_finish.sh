# The photo finish: offered for a close finish (seed 117: the first two 0.04 s apart) and
# not for a clear one (seed 4: 8.00 s apart), both found with simulate; it plays the
# finish slowly from just before the winner crosses with the camera on the finish line,
# holds the second crossing with the gap marked, ends by itself and brings the results back. With a second argument its screenshot is copied into that folder.
source "$(dirname "$0")/common.bash"
OUT=${2:-}
three="$(m Ruby '#E0115F'),$(m Jade '#00A86B'),$(m Onyx '#5A5F7A')"
prefs set-string marbles "{\"items\":[$three]}" > /dev/null
prefs set-string racingMarbles "{\"items\":[$three]}" > /dev/null
prefs set-string LikedMarble Ruby > /dev/null
"$BIN" simulate --data-dir "$DATA" --seed 117 --races 1 --json > "$WORK/close.json" 2>/dev/null
"$BIN" simulate --data-dir "$DATA" --seed 4 --races 1 --json > "$WORK/clear.json" 2>/dev/null
gap='(lambda t: t[1] - t[0])(sorted(v for v in d["races"][0]["finishTimes"].values() if v is not None))'
json_check "$WORK/close.json" "$gap <= 0.25"
json_check "$WORK/clear.json" "$gap > 0.25"

run_script clear --seed 4 <<SCRIPT
until lobbyPanel 10
click playButton
click startRaceButton
until continueButton 150
until resultsBoard 10
dump $WORK/clear-board.json
quit
SCRIPT
json_check "$WORK/clear-board.json" 'obj("resultsBoard")["active"] and not obj("photoFinishButton")["active"]'

run_script close --seed 117 <<SCRIPT
until lobbyPanel 10
click playButton
click startRaceButton
until photoFinishButton 150
dump $WORK/offered.json
click photoFinishButton
wait 1
dump $WORK/playing.json
wait 1.3
screenshot $WORK/photo-finish.png
dump $WORK/frozen.json
until continueButton 10
frames 2
dump $WORK/after.json
expect-log Photo finish ended
click continueButton
until lobbyPanel 10
quit
SCRIPT
json_check "$WORK/offered.json" 'obj("continueButton")["active"] and (obj("resultsBoard")["active"] or obj("podium")["active"])'
# While it plays: the race stands still, the camera sits on the finish line, the first
# crossing is marked, the results and buttons are away.
json_check "$WORK/playing.json" 'd["timeScale"] == 0 and not obj("resultsBoard")["active"] and not obj("continueButton")["active"] and not obj("winnerText")["active"]'
json_check "$WORK/playing.json" 'abs(obj("MainCamera")["position"][1] - obj("finishLine")["position"][1]) < 1e-3'
json_check "$WORK/playing.json" 'obj("photoFinishText")["text"].startswith("Photo finish: ") and len([o for o in d["objects"] if o["name"] == "photoFinishGhost"]) == 3'
# The freeze frame: the second crossing held, the gap marked; the winner's own playback
# took (0.5 + 0.04) / (1.4 x 0.25) = 1.5 s of clock time.
json_check "$WORK/frozen.json" 'd["timeScale"] == 0 and obj("photoFinishGap")["active"] and obj("photoFinishGap")["text"] == "+0.04 s"'
json_check "$WORK/playing.json" 'not obj("photoFinishGap")["active"]'
# The clock reads the moment the playback shows: before the winner's crossing while it
# plays, the second crossing's time (to a tenth, within the frame it was kept at) when it
# holds that crossing.
json_check "$WORK/playing.json" 'float(obj("raceClock")["text"][:-2]) < float(obj("photoFinishMark1")["text"].split()[-2])'
json_check "$WORK/frozen.json" 'abs(float(obj("raceClock")["text"][:-2]) - float(obj("photoFinishMark2")["text"].split()[-2])) <= 0.08'
# The favourite's ring is on the favourite's ghost (made in the marbles' order), not on the
# hidden marble.
for f in playing frozen; do
  json_check "$WORK/$f.json" '(lambda marbles, ghosts: obj("favouriteRing")["position"][:2] == ghosts[[m["name"] for m in marbles].index("Ruby")]["position"][:2] != obj("Ruby")["position"][:2])([o for o in d["objects"] if o["tag"] == "marble"], [o for o in d["objects"] if o["name"] == "photoFinishGhost"])'
done
# 1.5 s later the race's speed and the results are back.
json_check "$WORK/after.json" 'abs(d["timeScale"] - 1.4) < 1e-6 and obj("resultsBoard")["active"] and obj("photoFinishButton")["active"]'
json_check "$WORK/after.json" 'not [o for o in d["objects"] if o["name"] == "photoFinishGhost"]'
if [ -n "$OUT" ]; then cp "$WORK/photo-finish.png" "$OUT/photo-finish.png"; fi
echo ok
