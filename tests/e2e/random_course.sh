# The random course: the picker's last entry proves a fresh seed's course in the
# background (the caption says so, and the start button takes no press meanwhile), then
# shows its thumbnail and stores random:SEED; the race runs on it, the history keeps its
# name and fingerprint, and Watch again makes the same course again from the seed (and
# says so when the fingerprint differs).
source "$(dirname "$0")/common.bash"
run_script pick --seed 11 <<SCRIPT
until lobbyPanel 10
click playButton
frames 2
click courseButton
click courseButton
click courseButton
click courseButton
expect-text courseButton Random course · proving a course…
dump $WORK/proving.json
until courseThumbnail 100000
expect-text courseButton Random course · not raced yet
click backButton
until lobbyPanel 10
$START_RACE_WITH_DEFAULTS
until continueButton 120
until resultsBoard 10
click continueButton
until lobbyPanel 10
quit
SCRIPT
json_check "$WORK/proving.json" "not obj('courseThumbnail')['activeInHierarchy']"
course=$(prefs get SelectedCourse)
[[ "$course" =~ ^random:[1-9][0-9]*$ ]] || fail "the stored choice is $course, not random:SEED"
log_has pick "Race course: $course"
"$BIN" history --data-dir "$DATA" --json > "$WORK/h.json"
json_check "$WORK/h.json" "d['races'][0]['course'] == '$course' and len(d['races'][0]['courseHash']) == 16"

# The same course from its seed: the same race, and nothing said of a change.
run_script again <<'SCRIPT'
until lobbyPanel 10
click historyButton
until historyRow1 5
click historyRow1/watchAgainButton
until replayBadge 30
dump same.json
until continueButton 120
click continueButton
until historyView 10
quit
SCRIPT
json_check "$WORK/same.json" 'not any(o["name"] == "courseNoticeText" for o in d["objects"])'
log_has again "Race course: $course"
[ "$(grep -o 'Race winner: .*' "$WORK/pick.log")" = "$(grep -o 'Race winner: .*' "$WORK/again.log")" ] ||
  fail "Watch again on the random course is not the same race"

# A race stored by a game that laid the seed out otherwise (another fingerprint): Watch
# again says the course has changed and runs the seed on today's layout.
python3 - "$DATA" <<'PY'
import glob, os, sqlite3, sys
for path in glob.glob(os.path.join(sys.argv[1], "*.sqlite3")):
    db = sqlite3.connect(path)
    if db.execute("SELECT name FROM sqlite_master WHERE name = 'race_history'").fetchone():
        db.execute("UPDATE race_history SET course_hash = '0000000000000000'")
        db.commit()
    db.close()
PY
run_script changed <<'SCRIPT'
until lobbyPanel 10
click historyButton
until historyRow1 5
click historyRow1/watchAgainButton
until replayBadge 30
expect-text courseNoticeText The course has changed since this race: the same seed runs on today's course
quit
SCRIPT
log_has changed "The course $course has changed since the race of seed"

# The next start shows the stored random course at once, proven before it was stored.
run_script back --seed 12 <<'SCRIPT'
until lobbyPanel 10
click playButton
frames 2
dump back.json
quit
SCRIPT
json_check "$WORK/back.json" "obj('courseThumbnail')['activeInHierarchy'] and any(o['path'].endswith('courseButton/Text') and o.get('text', '').startswith('Random course · median') for o in d['objects'])"

# simulate races the same course; a seed that names none is one line and status 2.
"$BIN" simulate --data-dir "$DATA" --races 1 --seed 1 --course "$course" --json > "$WORK/sim.json"
json_check "$WORK/sim.json" 'd["races"][0]["winner"] is not None'
status=0
"$BIN" simulate --data-dir "$DATA" --races 1 --course random:12x > "$WORK/bad.out" 2> "$WORK/bad.err" || status=$?
[ "$status" -eq 2 ] || fail "simulate --course random:12x exited $status, not 2"
[ "$(wc -l < "$WORK/bad.err")" -eq 1 ] || fail "simulate --course random:12x wrote more than one line"
echo ok
