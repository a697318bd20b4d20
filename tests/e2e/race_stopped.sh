# A race that cannot end by itself ends anyway: marbles that settle where the finish
# cannot be reached stop the race after 20 game seconds of stillness, and a finish no
# marble ever reaches stops it at 180 game seconds. The banner says so, the results board
# lists every marble as not finished, continue leads back to the lobby, and the race is
# not recorded.
source "$(dirname "$0")/common.bash"
COURSE="$(cd "$(dirname "$0")/../.." && pwd)/assets/courses/marble-run.json"

# course NAME 'python editing c': a copy of the course in $WORK/NAME/courses.
course() {
  mkdir -p "$WORK/$1/courses"
  python3 - "$COURSE" "$WORK/$1/courses/marble-run.json" "$2" <<'PY'
import json, sys
c = json.load(open(sys.argv[1]))
exec(sys.argv[3])
json.dump(c, open(sys.argv[2], "w"))
PY
}
# A slot right under the cage holds every marble; nothing on the course moves.
course pocket 'c["walls"].append([[-1.1, -5.5], [-0.65, -6.5], [-0.65, -9.0], [0.65, -9.0], [0.65, -6.5], [1.1, -5.5]]); c["obstacles"] = []; c["spawner"]["positions"] = []; c["pegs"] = []'
# The finish far to the side of an open fall.
course fall 'c["walls"] = c["walls"][:1]; c["obstacles"] = []; c["spawner"]["positions"] = []; c["pegs"] = []; c["pads"] = []; c["finish"]["centre"] = [500.0, -158.5]'

for name in pocket fall; do
  rm -rf "$DATA"; mkdir -p "$DATA"
  MR_ASSETS="$WORK/$name" run_script "$name" <<SCRIPT
until lobbyPanel 10
$START_RACE_WITH_DEFAULTS
until continueButton 400
frames 2
expect-text winnerText No winner: the race was stopped
dump $WORK/$name.json
screenshot $WORK/$name.png
click continueButton
until lobbyPanel 10
quit
SCRIPT
  log_has "$name" "Race stopped after"
  json_check "$WORK/$name.json" "sum(1 for o in d['objects'] if o.get('text') == 'not finished' and o['activeInHierarchy']) == 2"
  [ "$("$BIN" history --data-dir "$DATA" --json)" = "{\"races\":[]}" ] || fail "$name: a race without a winner was recorded"
done
grep -qF "without a winner: no marble has moved for 20 game seconds" "$WORK/pocket.log" || fail "the pocket did not stop for stillness"
grep -qF "without a winner: no marble reached the finish" "$WORK/fall.log" || fail "the fall did not stop at the time limit"
echo ok
