# simulate --jobs N runs its races on N threads and prints the same bytes for any N, for
# races and for a Grand Prix; a --jobs that is no count of threads is refused.
source "$(dirname "$0")/common.bash"
python3 - "$BIN" "$DATA" <<'PY'
import os, sys
sys.path.insert(0, os.path.join(os.getcwd(), "..", "..", "tools"))
import race_figures
race_figures.make_store(sys.argv[1], sys.argv[2])
PY
roster=Red,Blue,Green,Yellow,Purple,Orange
for jobs in 1 4; do
  "$BIN" simulate --data-dir "$DATA" --races 6 --seed 11 --roster "$roster" --json --jobs "$jobs" > "$WORK/races$jobs.json"
  "$BIN" simulate --data-dir "$DATA" --grand-prix 3 --seed 3 --roster "$roster" --jobs "$jobs" > "$WORK/gp$jobs.txt"
done
cmp -s "$WORK/races1.json" "$WORK/races4.json" || fail "--jobs 4 printed other races than --jobs 1"
cmp -s "$WORK/gp1.txt" "$WORK/gp4.txt" || fail "--jobs 4 printed another Grand Prix than --jobs 1"
# In the order of the seeds, whichever race ended first.
python3 - "$WORK/races4.json" <<'PY' || fail "the races are not in the order of their seeds"
import json, sys
races = json.load(open(sys.argv[1]))["races"]
assert [r["seed"] for r in races] == list(range(11, 17)), [r["seed"] for r in races]
assert all(r["winner"] for r in races)
PY
# The default (the machine's cores) gives the same races too.
"$BIN" simulate --data-dir "$DATA" --races 6 --seed 11 --roster "$roster" --json > "$WORK/racesDefault.json"
cmp -s "$WORK/races1.json" "$WORK/racesDefault.json" || fail "the default --jobs printed other races"
for bad in 0 -3 x 257 1.5; do
  status=0
  "$BIN" simulate --data-dir "$DATA" --races 2 --jobs "$bad" > "$WORK/out.txt" 2> "$WORK/err.txt" || status=$?
  [ "$status" -eq 2 ] || fail "--jobs $bad exited $status, not 2"
  grep -q -- "--jobs" "$WORK/err.txt" || fail "--jobs $bad was refused without naming --jobs: $(cat "$WORK/err.txt")"
  [ ! -s "$WORK/out.txt" ] || fail "--jobs $bad printed races"
done
echo ok
