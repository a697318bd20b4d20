# The course comes from assets/courses/marble-run.json: a race runs past its pads and its
# obstacles, the spawner's obstacles standing at its positions; a course file that is
# missing, malformed or out of range gives one error line naming the file and the place,
# which the race scene shows with the continue button that leads back to the lobby.
source "$(dirname "$0")/common.bash"
COURSE="$(cd "$(dirname "$0")/../.." && pwd)/assets/courses/marble-run.json"

run_script good --seed 4 <<SCRIPT
until lobbyPanel 10
$START_RACE_WITH_DEFAULTS
until countdownDisplay 20
frames 2
dump $WORK/course.json
quit
SCRIPT
# Every spawner position holds one placed obstacle, and every kind of pad is there.
# (they move along x from their first frame on, so only y is exact)
placed="sorted((o['position'][1], o['position'][0]) for o in d['objects'] if o['path'].startswith('placedObstacle') and '/' not in o['path'])"
slots="sorted((o['position'][1], o['position'][0]) for o in d['objects'] if o['path'].startswith('obstacleSpawner/obstaclePosition'))"
json_check "$WORK/course.json" "len($placed) == len($slots) and all(p[0] == s[0] and abs(p[1] - s[1]) < 0.6 for p, s in zip($placed, $slots))"
json_check "$WORK/course.json" "len([o for o in d['objects'] if o['path'].startswith('placedObstacle') and '/' not in o['path']]) >= 4"
json_check "$WORK/course.json" "all(any(o['name'].startswith(p) for o in d['objects']) for p in ('boostPad', 'startBouncePad', 'stopBouncePad'))"

# bad NAME 'python that edits c (the course as a dict) or writes text' 'expected line ending'
bad() {
  local name=$1 edit=$2 expected=$3
  mkdir -p "$WORK/$name/courses"
  python3 - "$COURSE" "$WORK/$name/courses/marble-run.json" "$edit" <<'PY'
import json, sys
c = json.load(open(sys.argv[1]))
text = None
exec(sys.argv[3])
if text is None:
    text = json.dumps(c)
if text != "MISSING":
    open(sys.argv[2], "w").write(text)
PY
  rm -rf "$DATA"; mkdir -p "$DATA"
  local file="$WORK/$name/courses/marble-run.json"
  MR_ASSETS="$WORK/$name" run_script "$name" <<SCRIPT
until lobbyPanel 10
$START_RACE_WITH_DEFAULTS
until courseErrorText 30
expect-text courseErrorText Cannot load the course "$file": $expected
dump $WORK/$name.json
click continueButton
until lobbyPanel 10
quit
SCRIPT
  [ "$(grep -c "Cannot load the course" "$WORK/$name.log")" -eq 1 ] || fail "$name: not exactly one error line"
  log_has "$name" "Cannot load the course \"$file\": $expected"
  json_check "$WORK/$name.json" "obj('continueButton')['activeInHierarchy'] and not any(o['tag'] == 'marble' for o in d['objects'])"
}
bad missing 'text = "MISSING"' "the file cannot be read"
bad malformed 'text = "{\n  \"walls\": [[[0, 1],\n    oops]]\n}"' "line 3, column 5: syntax error while parsing value - invalid literal; last read: '1],<U+000A>    o'"
bad shortWall 'c["walls"][3] = [[0, 0]]' "walls[3]: needs at least 2 points"
bad unknownKind 'c["spawner"]["templates"][1]["kind"] = "Windmill"' "spawner.templates[1].kind: is not an obstacle kind (BlockFast, MoveLeftRightStop, MoveSideToSide, RotateObject, turnScript, Bumper, Conveyor, Trapdoor, Gate): \"Windmill\""
bad squareBumper 'c.setdefault("obstacles", []).insert(0, {"kind": "Bumper", "position": [0, -5], "shape": {"kind": "box", "size": [1, 1]}})' "obstacles[0].shape: must be a circle for a Bumper"
bad notFinite 'text = json.dumps(c).replace("\"radius\": 2.0", "\"radius\": 1e999", 1)' "line 1, column $(python3 -c "import json,sys; print(json.dumps(json.load(open(sys.argv[1]))).find('\"radius\": 2.0') + 11)" "$COURSE"): number overflow parsing '1e999' (must be a finite number)"
bad outOfRange 'c["cage"]["edgePoints"] = 500' "cage.edgePoints: must be between 3 and 100 (is 500)"
echo ok
