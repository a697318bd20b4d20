# The first lobby of a fresh data folder shows both sliders at 0.75 and stores 0.75
# under both keys; a moved slider is stored by the flush at quit.
source "$(dirname "$0")/common.bash"
run_script first <<SCRIPT
until lobbyPanel 10
click settingsButton
dump $WORK/settings.json
quit
SCRIPT
json_check "$WORK/settings.json" 'obj("musicVolumeSlider")["sliderValue"] == 0.75 and obj("sfxVolumeSlider")["sliderValue"] == 0.75'
json_check "$WORK/settings.json" 'obj("musicVolumeSliderValue")["text"] == "75 %" and at("musicVolumeSliderMute/Text")["text"] == "Mute"'
[ "$(prefs get MusicVolume)" = "0.75" ] || fail "MusicVolume: $(prefs get MusicVolume)"
[ "$(prefs get SfxVolume)" = "0.75" ] || fail "SfxVolume: $(prefs get SfxVolume)"
run_script moved <<SCRIPT
until lobbyPanel 10
click settingsButton
slide musicVolumeSlider 0.3
slide sfxVolumeSlider 0.8
dump $WORK/moved.json
quit
SCRIPT
json_check "$WORK/moved.json" 'abs(next(o for o in d["objects"] if o["tag"] == "GameMusic")["volume"] - 0.3) < 1e-6'
json_check "$WORK/moved.json" 'abs(next(o for o in d["objects"] if o["tag"] == "ClickSfx")["volume"] - 0.8) < 1e-6'
python3 -c "import sys; sys.exit(abs(float('$(prefs get MusicVolume)') - 0.3) > 1e-6)" || fail "MusicVolume not stored"
# The race applies the stored volumes with its own rule: 0.3 plays at 0.5, effects at half.
run_script race <<SCRIPT
until lobbyPanel 10
$START_RACE_WITH_DEFAULTS
until continueButton 90
dump $WORK/race.json
quit
SCRIPT
json_check "$WORK/race.json" 'abs(obj("RaceMusic")["volume"] - 0.5) < 1e-6 and abs(obj("RaceSfx")["volume"] - 0.4) < 1e-6'
log_has race "volume0.8"
# Mute silences a row and stores 0; Unmute gives back the value it had.
run_script mute <<SCRIPT
until lobbyPanel 10
click settingsButton
click sfxVolumeSliderMute
frames 1
dump $WORK/muted.json
quit
SCRIPT
json_check "$WORK/muted.json" 'obj("sfxVolumeSlider")["sliderValue"] == 0 and obj("sfxVolumeSliderValue")["text"] == "0 %" and at("sfxVolumeSliderMute/Text")["text"] == "Unmute"'
json_check "$WORK/muted.json" 'next(o for o in d["objects"] if o["tag"] == "ClickSfx")["volume"] == 0'
python3 -c "import sys; sys.exit(float('$(prefs get SfxVolume)') != 0)" || fail "muted SfxVolume: $(prefs get SfxVolume)"
run_script unmute <<SCRIPT
until lobbyPanel 10
click settingsButton
slide musicVolumeSlider 0.42
click musicVolumeSliderMute
click musicVolumeSliderMute
click sfxVolumeSliderMute
frames 1
dump $WORK/unmuted.json
quit
SCRIPT
json_check "$WORK/unmuted.json" 'abs(obj("musicVolumeSlider")["sliderValue"] - 0.42) < 1e-6 and obj("musicVolumeSliderValue")["text"] == "42 %"'
# Silent since the last run, a row unmutes to the default.
json_check "$WORK/unmuted.json" 'obj("sfxVolumeSliderValue")["text"] == "75 %" and at("sfxVolumeSliderMute/Text")["text"] == "Mute"'
echo ok
