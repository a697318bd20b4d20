# Processes on one data folder at once: a game racing and recording, second games started
# beside it again and again, prefs writers and history, stats and prefs readers running
# for as long as the game does. Every second game refuses the folder, no write is lost,
# nobody meets "database is locked", and the store stays intact with each race once.
# `tools/two_process_harness.py --races 200 --writers 6 --readers 4` is the long form.
source "$(dirname "$0")/common.bash"
here=$(cd "$(dirname "$0")" && pwd)
python3 "$here/../../tools/two_process_harness.py" "$BIN" > "$WORK/harness.out" 2>&1 \
  || { cat "$WORK/harness.out" >&2; fail "the two-process harness found a fault"; }
tail -1 "$WORK/harness.out"
echo ok
