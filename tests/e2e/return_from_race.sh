# Back from a race: the lobby opens on its main panel (not the play screen the race was
# started from), exactly one click-sound object is left, and the settings act on it.
source "$(dirname "$0")/common.bash"
run_script back <<SCRIPT
until lobbyPanel 10
$START_RACE_WITH_DEFAULTS
until continueButton 90
click continueButton
until lobbyPanel 5
dump $WORK/first-frame.json
frames 1
dump $WORK/lobby.json
click settingsButton
slide sfxVolumeSlider 0.2
dump $WORK/settings.json
quit
SCRIPT
panels='[obj(n)["active"] for n in ("lobbyPanel","marblesPanel","settingsPanel","playScreenPanel")]'
json_check "$WORK/lobby.json" "d['scene'] == 'Lobby' and $panels == [True, False, False, False]"
json_check "$WORK/lobby.json" 'len([o for o in d["objects"] if o["tag"] == "ClickSfx"]) == 1'
json_check "$WORK/settings.json" 'abs(next(o for o in d["objects"] if o["tag"] == "ClickSfx")["volume"] - 0.2) < 1e-6'
echo ok
