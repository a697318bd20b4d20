# A race depends only on its seed, its roster and its favourite: two watched runs with one
# seed give the same winner and time, and simulate's race 0 of that seed agrees with them.
# simulate prints the same bytes every time and refuses unknown names and short rosters.
source "$(dirname "$0")/common.bash"
watch() {
  rm -rf "$DATA"; mkdir -p "$DATA"
  run_script "$1" --seed 11 <<SCRIPT
until lobbyPanel 10
$START_RACE_WITH_DEFAULTS
until continueButton 90
quit
SCRIPT
  grep -oE "Race winner: .* after [0-9.]+ s" "$WORK/$1.log"
}
first=$(watch one)
second=$(watch two)
[ -n "$first" ] || fail "no winner line"
[ "$first" = "$second" ] || fail "same seed, different races: '$first' / '$second'"
"$BIN" simulate --data-dir "$DATA" --seed 11 --races 1 --json > "$WORK/sim.json" 2> "$WORK/sim.err"
python3 - "$WORK/sim.json" "$first" <<'PY' || fail "simulate's race 0 differs from the watched race: $first"
import json, sys
race = json.load(open(sys.argv[1]))["races"][0]
assert race["seed"] == 11 and race["roster"] == ["Default1", "Default2"], race
assert sys.argv[2] == "Race winner: %s after %.3f s" % (race["winner"], race["winnerTime"]), race
assert all(t is None or t >= race["winnerTime"] for t in race["finishTimes"].values())
PY
"$BIN" simulate --data-dir "$DATA" --seed 3 --races 3 --json > "$WORK/a.json" 2>/dev/null
"$BIN" simulate --data-dir "$DATA" --seed 3 --races 3 --json > "$WORK/b.json" 2>/dev/null
cmp -s "$WORK/a.json" "$WORK/b.json" || fail "simulate printed different bytes for one seed"
json_check "$WORK/a.json" "[r['seed'] for r in d['races']] == [3, 4, 5] and sum(m['wins'] for m in d['marbles']) == 3"
"$BIN" simulate --data-dir "$DATA" --seed 3 --races 2 > "$WORK/table.txt" 2>/dev/null
grep -q "mean place" "$WORK/table.txt" || fail "no table without --json"
for bad in "--roster Default1,Nobody" "--roster Default1"; do
  status=0
  "$BIN" simulate --data-dir "$DATA" $bad > "$WORK/bad.out" 2> "$WORK/bad.err" || status=$?
  [ "$status" -eq 2 ] || fail "simulate $bad exited $status, not 2"
  [ "$(wc -l < "$WORK/bad.err")" -eq 1 ] || fail "simulate $bad wrote more than one line on stderr"
done
echo ok
