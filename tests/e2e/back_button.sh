# Escape (the phone's back button) goes back one screen on every screen: from a sub-screen
# to its panel, from a panel to the lobby, in the race after the winner to the lobby, and
# from the lobby nowhere; while the race loads it changes nothing, and before the winner
# it asks whether to leave the race (Escape again stays).
source "$(dirname "$0")/common.bash"
shown='(lambda n: obj(n)["activeInHierarchy"])'
run_script back --seed 3 <<SCRIPT
until lobbyPanel 10
back
dump $WORK/lobby.json
click playButton
click addMarblesButton
back
dump $WORK/roster.json
back
dump $WORK/from-roster.json
click marblesButton
click addButton
until marblesAddScreen 5
back
dump $WORK/marbles.json
back
dump $WORK/from-marbles.json
click settingsButton
back
dump $WORK/from-settings.json
$START_RACE_WITH_DEFAULTS
back
dump $WORK/loading.json
until countdownDisplay 20
back
dump $WORK/countdown.json
back
dump $WORK/stayed.json
until continueButton 90
back
until lobbyPanel 5
dump $WORK/after-race.json
quit
SCRIPT
json_check "$WORK/lobby.json" "d['scene'] == 'Lobby' and $shown('lobbyPanel') and not any(o['activeInHierarchy'] for o in d['objects'] if o['name'] in ('marblesPanel', 'settingsPanel', 'playScreenPanel'))"
json_check "$WORK/roster.json" "$shown('playScreenPanel') and $shown('racingMarblesView') and not $shown('addMarblesView')"
json_check "$WORK/from-roster.json" "$shown('lobbyPanel') and not $shown('playScreenPanel')"
json_check "$WORK/marbles.json" "$shown('marblesPanel') and $shown('marblesViewScreen') and not $shown('marblesAddScreen')"
json_check "$WORK/from-marbles.json" "$shown('lobbyPanel') and not $shown('marblesPanel')"
json_check "$WORK/from-settings.json" "$shown('lobbyPanel') and not $shown('settingsPanel')"
json_check "$WORK/loading.json" "d['scene'] == 'Lobby' and $shown('loadingImage')"
json_check "$WORK/countdown.json" "d['scene'] == 'Race' and not $shown('continueButton') and $shown('confirmDialog') and obj('confirmMessage')['text'] == 'Leave the race?'"
json_check "$WORK/stayed.json" "d['scene'] == 'Race' and not $shown('confirmDialog')"
json_check "$WORK/after-race.json" "d['scene'] == 'Lobby' and $shown('lobbyPanel')"
echo ok
