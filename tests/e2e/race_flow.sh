# A whole race from the lobby and back: the roster's marbles in the cage during the
# countdown (the favourite heavier), the camera following once the cage opens, the winner
# banner with the continue button, and the way back to the lobby.
source "$(dirname "$0")/common.bash"
run_script race --seed 5 <<SCRIPT
until lobbyPanel 10
$START_RACE_WITH_DEFAULTS
until countdownDisplay 20
frames 1
dump $WORK/countdown.json
expect-text countdownDisplay 3
wait 5
dump $WORK/motion.json
until continueButton 90
dump $WORK/winner.json
expect-log Race seed: 5
expect-log Race winner:
click continueButton
until lobbyPanel 5
dump $WORK/lobby.json
quit
SCRIPT
marbles='[o for o in d["objects"] if o["tag"] == "marble"]'
json_check "$WORK/countdown.json" "d['scene'] == 'Race' and [m['name'] for m in $marbles] == ['Default1', 'Default2']"
json_check "$WORK/countdown.json" "all(m['layer'] == 3 for m in $marbles)"
# The last marble picked on the roster screen is the favourite.
json_check "$WORK/countdown.json" "[m['gravityScale'] for m in $marbles] == [1.0, 1.5]"
json_check "$WORK/countdown.json" "obj('circleCage')['active'] and abs(d['timeScale'] - 1.4) < 1e-6"
json_check "$WORK/motion.json" "not any(o['name'] in ('circleCage', 'booster') for o in d['objects'])"
json_check "$WORK/motion.json" "obj('MainCamera')['position'][1] < -3"
json_check "$WORK/winner.json" "obj('winnerText')['activeInHierarchy'] and obj('winnerText')['text'] in ('Winner: Default1', 'Winner: Default2')"
winner=$(python3 -c 'import json,sys; print(next(o["text"] for o in json.load(open(sys.argv[1]))["objects"] if o["name"] == "winnerText")[8:])' "$WORK/winner.json")
log_has race "Race winner: $winner after "
grep -qE "Race winner: $winner after [0-9]+\.[0-9]{3} s$" "$WORK/race.log" || fail "winner line has no time with three decimals"
json_check "$WORK/lobby.json" "d['scene'] == 'Lobby' and abs(d['timeScale'] - 1.4) < 1e-6"
echo ok
