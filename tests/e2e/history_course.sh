# The history knows the course: each race keeps its course's name and the fingerprint of
# its file; a replay on a file changed since says so and runs the seed on today's file;
# the careers count one course at a time (the stats command and the career panel).
source "$(dirname "$0")/common.bash"
# A copy of the game's data, so that the course file can change under the history.
cp -r "$(dirname "$0")/../../assets" "$WORK/assets"
# marble-run alone, so that the career panel's course cycle below is known.
find "$WORK/assets/courses" -name '*.json' ! -name marble-run.json -delete
export MR_ASSETS="$WORK/assets"
run_script first --seed 17 <<SCRIPT
until lobbyPanel 10
$START_RACE_WITH_DEFAULTS
until continueButton 120
click continueButton
until lobbyPanel 10
quit
SCRIPT
"$BIN" history --data-dir "$DATA" --json > "$WORK/h1.json"
json_check "$WORK/h1.json" 'd["races"][0]["course"] == "marble-run" and len(d["races"][0]["courseHash"]) == 16'
"$BIN" history --data-dir "$DATA" | grep -q "seed 17  marble-run" || fail "the history table names no course"

# The same bytes again: nothing is said. One byte more: the replay says the course changed.
run_script same <<'SCRIPT'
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
echo " " >> "$WORK/assets/courses/marble-run.json"
run_script changed <<'SCRIPT'
until lobbyPanel 10
click historyButton
until historyRow1 5
click historyRow1/watchAgainButton
until replayBadge 30
expect-text courseNoticeText The course has changed since this race: the same seed runs on today's course
until continueButton 120
click continueButton
until historyView 10
quit
SCRIPT
log_has changed "The course marble-run has changed since the race of seed 17"
# Only white space was added: the same race, on today's file.
[ "$(grep -o 'Race winner: .*' "$WORK/first.log")" = "$(grep -o 'Race winner: .*' "$WORK/changed.log")" ] ||
  fail "the replay on the changed file is not the race of the same seed"
"$BIN" history --data-dir "$DATA" --json > "$WORK/h3.json"
json_check "$WORK/h3.json" 'd["races"][0]["replay"] and d["races"][0]["courseHash"] != d["races"][2]["courseHash"]'

# The careers of one course.
"$BIN" stats --data-dir "$DATA" --json > "$WORK/all.json"
"$BIN" stats --data-dir "$DATA" --json --course marble-run > "$WORK/run.json"
cmp -s "$WORK/all.json" "$WORK/run.json" || fail "every race ran on marble-run, yet its careers differ"
cp "$WORK/assets/courses/marble-run.json" "$WORK/assets/courses/zz-other.json"
"$BIN" stats --data-dir "$DATA" --json --course zz-other > "$WORK/other.json"
json_check "$WORK/other.json" 'd["marbles"] == []'
status=0
"$BIN" stats --data-dir "$DATA" --course nowhere > "$WORK/bad.out" 2> "$WORK/bad.err" || status=$?
[ "$status" -eq 2 ] || fail "stats --course nowhere exited $status, not 2"
[ "$(wc -l < "$WORK/bad.err")" -eq 1 ] || fail "stats --course nowhere wrote more than one line"

# The career panel: all courses, then each course in turn, then all again.
run_script career <<'SCRIPT'
until lobbyPanel 10
click marblesButton
click Default1
frames 3
expect-text careerCourseButton/Text All courses
expect-text careerRaces 1
click careerCourseButton
frames 2
expect-text careerCourseButton/Text marble-run
expect-text careerRaces 1
click careerCourseButton
frames 2
expect-text careerCourseButton/Text zz-other
expect-text careerRaces 0
click careerCourseButton
frames 2
expect-text careerCourseButton/Text All courses
quit
SCRIPT
echo ok
