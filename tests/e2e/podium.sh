# The finish as a show: the podium comes with the winner banner and the continue button,
# before the results board, over a veil on the race; the first three on its steps are the
# first three rows of the board, with the same times; then the board, and continue.
source "$(dirname "$0")/common.bash"
four="$(m Ruby '#E0115F'),$(m Jade '#00A86B'),$(m Onyx '#5A5F7A'),$(m Amber '#FFBF00')"
prefs set-string marbles "{\"items\":[$four]}" > /dev/null
prefs set-string racingMarbles "{\"items\":[$four]}" > /dev/null
run_script podium --seed 6 <<SCRIPT
until lobbyPanel 10
click playButton
click startRaceButton
until confetti 150
dump $WORK/moment.json
until podium 10
dump $WORK/podium.json
until resultsBoard 10
dump $WORK/board.json
click continueButton
until lobbyPanel 10
quit
SCRIPT
# The winner's moment: confetti as the winner crosses, before the banner.
json_check "$WORK/moment.json" 'd["scene"] == "Race" and not obj("winnerText")["active"]'
json_check "$WORK/podium.json" 'obj("podium")["active"] and not obj("resultsBoard")["active"] and obj("continueButton")["active"] and obj("resultsDim")["active"]'
json_check "$WORK/board.json" 'obj("resultsBoard")["active"] and not obj("podium")["active"] and obj("continueButton")["active"]'
python3 - "$WORK/board.json" <<'PY' || fail "the podium and the results board disagree"
import json, sys
d = json.load(open(sys.argv[1]))
def at(path):
    return next(o for o in d["objects"] if o["path"].endswith(path))
for n in (1, 2, 3):
    name = at("podiumName%d" % n)["text"]
    row = at("resultRow%d/name" % n)["text"].replace("  \u2665", "")
    assert name == row, (n, name, row)
    assert at("podiumTime%d" % n)["text"] == at("resultRow%d/time" % n)["text"], n
assert at("podiumName1")["text"] == at("winnerText")["text"][len("Winner: "):]
PY
echo ok
