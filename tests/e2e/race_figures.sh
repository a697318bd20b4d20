# The short form of the figures of every course: a few races of every roster size all end with a
# winner in time and no marble left behind, and the median winner time is in range.
# (tools/race_figures.py with its default 2,000 races is the full measure.)
source "$(dirname "$0")/common.bash"
python3 "$(dirname "$0")/../../tools/race_figures.py" --binary "$BIN" --races 26 --jobs 2 --course all > "$WORK/figures.txt" \
  || { cat "$WORK/figures.txt" >&2; fail "the course's figures miss their goals"; }
grep -q "every race ends" "$WORK/figures.txt" || fail "no figures printed"
# A race in which a marble once came to rest on the very top of a peg and fell asleep there.
python3 - "$BIN" "$DATA" <<'PY' || fail "a marble of race 800141 never finished"
import json, os, subprocess, sys
sys.path.insert(0, os.path.join(os.getcwd(), "..", "..", "tools"))
import race_figures
race_figures.make_store(sys.argv[1], sys.argv[2])
out = subprocess.run([sys.argv[1], "simulate", "--data-dir", sys.argv[2], "--races", "1", "--seed", "800141",
                      "--roster", ",".join(race_figures.NAMES[:8]), "--favourite", "none", "--json"],
                     check=True, capture_output=True, text=True).stdout
assert all(t is not None for t in json.loads(out)["races"][0]["finishTimes"].values())
PY
echo ok
