# The course a race runs on: the stored choice (SelectedCourse), marble-run when the
# choice is missing or names no course (one log line); `simulate --course` refuses a name
# that is no course with one line and status 2, and races each course of the game.
source "$(dirname "$0")/common.bash"
COURSES="$(cd "$(dirname "$0")/../.." && pwd)/assets/courses"

# race NAME [CHOICE]: a race from a new data folder, with SelectedCourse set to CHOICE.
race() {
  local name=$1
  rm -rf "$DATA"; mkdir -p "$DATA"
  [ $# -lt 2 ] || prefs set-string SelectedCourse "$2" > /dev/null
  run_script "$name" --seed 7 <<SCRIPT
until lobbyPanel 10
$START_RACE_WITH_DEFAULTS
until countdownDisplay 20
quit
SCRIPT
}
race missing
log_has missing "Race course: marble-run"
! grep -q "is not a course of the game" "$WORK/missing.log" || fail "a missing choice was reported"
race unknown "../courses/marble-run"
log_has unknown "Race course: marble-run"
[ "$(grep -c 'The chosen course "../courses/marble-run" is not a course of the game; racing marble-run' "$WORK/unknown.log")" -eq 1 ] \
  || fail "not one line for an unknown choice"
for file in "$COURSES"/*.json; do
  course=$(basename "$file" .json)
  race "chosen-$course" "$course"
  log_has "chosen-$course" "Race course: $course"
done

python3 - "$DATA" <<'PY' > "$WORK/store.json"
import json
names = ["Red", "Blue", "Green"]
print(json.dumps({"items": [{"selectedBorder": None, "name": n, "color": "#FF0000", "imageBase64": ""} for n in names]}))
PY
prefs set-string marbles --file "$WORK/store.json" > /dev/null
status=0
"$BIN" simulate --data-dir "$DATA" --races 1 --seed 1 --roster Red,Blue --course "no-such" \
  > "$WORK/sim.out" 2> "$WORK/sim.err" || status=$?
[ "$status" -eq 2 ] || fail "simulate with an unknown course gave status $status"
[ "$(wc -l < "$WORK/sim.err")" -eq 1 ] && grep -qF 'there is no course named "no-such"' "$WORK/sim.err" \
  || fail "simulate did not give one line for an unknown course"
[ ! -s "$WORK/sim.out" ] || fail "simulate printed results for an unknown course"
for file in "$COURSES"/*.json; do
  course=$(basename "$file" .json)
  "$BIN" simulate --data-dir "$DATA" --races 1 --seed 3 --roster Red,Blue,Green --course "$course" --json \
    > "$WORK/sim-$course.json"
  json_check "$WORK/sim-$course.json" "d['races'][0]['winner'] is not None"
done
echo ok
