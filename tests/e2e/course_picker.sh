# The play screen's course picker: courseButton shows the chosen course (its name, a
# thumbnail, the median winner time of the player's races on it) and each press moves on
# to the next course (the random course last), stored under SelectedCourse; the race
# runs on it, and back in the lobby the picker counts that race.
source "$(dirname "$0")/common.bash"
run_script pick --seed 5 <<SCRIPT
until lobbyPanel 10
click playButton
frames 2
expect-text courseButton Marble Run · not raced yet
dump $WORK/first.json
click courseButton
expect-text courseButton Canyon · not raced yet
click courseButton
expect-text courseButton Foundry · not raced yet
click courseButton
expect-text courseButton Neon Sprint · not raced yet
click courseButton
expect-text courseButton Random course · proving a course…
click courseButton
expect-text courseButton Marble Run · not raced yet
click courseButton
click courseButton
expect-text courseButton Foundry · not raced yet
click backButton
until lobbyPanel 10
$START_RACE_WITH_DEFAULTS
until continueButton 120
until resultsBoard 10
click continueButton
until lobbyPanel 10
click playButton
frames 2
dump $WORK/after.json
quit
SCRIPT
json_check "$WORK/first.json" "obj('courseThumbnail')['activeInHierarchy']"
[ "$(prefs get SelectedCourse)" = "foundry" ] || fail "the choice was not stored"
log_has pick "Race course: foundry"
json_check "$WORK/after.json" "any(o['name'] == 'Text' and o['path'].endswith('courseButton/Text') and 'Foundry · median' in o.get('text', '') and 'over 1 race' in o.get('text', '') for o in d['objects'])"
echo ok
