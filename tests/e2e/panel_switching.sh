# The lobby's buttons show exactly one panel at a time.
source "$(dirname "$0")/common.bash"
run_script panels <<'SCRIPT'
until lobbyPanel 5
click playButton
dump play.json
click playScreenPanel/backButton
dump back1.json
click marblesButton
dump marbles.json
click marblesPanel/backButton
click settingsButton
dump settings.json
click lobbyButton
dump lobby.json
quit
SCRIPT
panels='[obj(n)["active"] for n in ("lobbyPanel","marblesPanel","settingsPanel","playScreenPanel")]'
json_check "$WORK/play.json" "$panels == [False, False, False, True]"
json_check "$WORK/back1.json" "$panels == [True, False, False, False]"
json_check "$WORK/marbles.json" "$panels == [False, True, False, False]"
json_check "$WORK/settings.json" "$panels == [False, False, True, False]"
json_check "$WORK/lobby.json" "$panels == [True, False, False, False]"
echo ok
