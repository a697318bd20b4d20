# The play screen's chances: with a stored roster each roster tile gets a chanceLabel
# ("Chance N %") from 200 simulated races on worker threads, the same wins as
# `simulate --chances` for that roster, favourite, course and next seed; the estimate starts
# again when the roster changes, and a quit in the middle of one ends cleanly. With a
# second argument (a folder) it keeps the screen's pictures in both windows there.
source "$(dirname "$0")/common.bash"
OUT=${2:-}
prefs set-string marbles "{\"items\":[$(m Ruby '#FF0000'),$(m Jade '#00FF00'),$(m Onyx '#202020')]}" > /dev/null
prefs set-string racingMarbles "{\"items\":[$(m Ruby '#FF0000'),$(m Jade '#00FF00')]}" > /dev/null
prefs set-string LikedMarble Ruby > /dev/null
# The command line's estimate of the same roster, beside the game's.
"$BIN" simulate --data-dir "$DATA" --chances --seed 5 > "$WORK/simulated.json" &
simulated=$!
# Headless frames run flat out while the races take real time: the waits are long in
# frames, short in seconds.
run_script chances --seed 5 --window 540x960 <<SCRIPT
until lobbyPanel 10
click playButton
frames 2
dump $WORK/start.json
until chanceNote 1000000
frames 20
dump $WORK/done.json
screenshot $WORK/chances-540x960.png
click addMarblesButton
click Onyx
click addToRaceButton
frames 1
dump $WORK/restarted.json
until chanceLabel 1000000
frames 20
dump $WORK/again.json
quit
SCRIPT
wait "$simulated" || fail "simulate --chances failed"
json_check "$WORK/start.json" "not any(o['name'] == 'chanceLabel' and o['activeInHierarchy'] for o in d['objects']) and obj('chanceProgress')['activeInHierarchy']"
python3 - "$WORK/done.json" "$WORK/simulated.json" <<'PY' || fail "the screen's chances are not the estimate's"
import json, math, sys
d = json.load(open(sys.argv[1]))
labels = {o["path"].split("/")[-3]: o for o in d["objects"] if o["name"] == "chanceLabel" and o["activeInHierarchy"]}
assert sorted(labels) == ["Jade", "Ruby"], labels
shown = {name: int(o["text"].removeprefix("Chance ").removesuffix(" %")) for name, o in labels.items()}
assert all(o["text"] == f"Chance {shown[n]} %" for n, o in labels.items())
assert 98 <= sum(shown.values()) <= 102, shown
assert all(o["screenPx"] >= 14 for o in labels.values()), [o["screenPx"] for o in labels.values()]
note = next(o for o in d["objects"] if o["name"] == "chanceNote")
assert note["text"] == "Chances from 200 races", note["text"]
s = json.load(open(sys.argv[2]))
assert s["races"] == 200
# The same wins: each label is its marble's share of the command's races, in whole percent.
assert sorted(c["name"] for c in s["chances"]) == sorted(shown)
for c in s["chances"]:
    assert math.floor((c["wins"] / s["races"]) * 100 + 0.5) == shown[c["name"]], (c, shown)
PY
json_check "$WORK/restarted.json" "not any(o['name'] == 'chanceLabel' and o['activeInHierarchy'] for o in d['objects']) and obj('chanceProgress')['activeInHierarchy'] and not obj('chanceNote')['activeInHierarchy']"
json_check "$WORK/again.json" "sorted(o['path'].split('/')[-3] for o in d['objects'] if o['name'] == 'chanceLabel' and o['activeInHierarchy']) == ['Jade', 'Onyx', 'Ruby']"
# Readable in a landscape window too.
run_script landscape --window 1280x720 <<SCRIPT
until lobbyPanel 10
click playButton
until chanceLabel 1000000
frames 20
dump $WORK/landscape.json
screenshot $WORK/chances-1280x720.png
quit
SCRIPT
json_check "$WORK/landscape.json" "all(o['screenPx'] >= 12 for o in d['objects'] if o['name'] == 'chanceLabel' and o['activeInHierarchy'])"
png_check "$WORK/chances-540x960.png" 540 960
png_check "$WORK/chances-1280x720.png" 1280 720
if [ -n "$OUT" ]; then cp "$WORK"/chances-*.png "$OUT/"; fi
echo ok
