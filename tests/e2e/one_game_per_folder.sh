# One game per data folder: a second start on the folder of a running game says so and
# exits 1 without touching the store; the tools that read or write one key work beside
# it; a game killed leaves no lock behind.
source "$(dirname "$0")/common.bash"
prefs set-string marbles "{\"items\":[$(m Ruby '#E0115F'),$(m Jade '#00A86B')]}"

# The first game runs until it is killed.
"$BIN" --headless --data-dir "$DATA" --log "$WORK/first.log" --quit-after 100000 > "$WORK/first.out" 2>&1 &
first=$!
trap 'kill -9 $first 2> /dev/null || true; rm -rf "$WORK"' EXIT
for _ in $(seq 100); do grep -qF "Loading marbles" "$WORK/first.log" 2> /dev/null && break; sleep 0.1; done
grep -qF "Loading marbles" "$WORK/first.log" || fail "the first game did not start"

cp "$DATA/preferences.sqlite3" "$WORK/store.before"
status=0
"$BIN" --headless --data-dir "$DATA" --log "$WORK/second.log" --quit-after 1 > "$WORK/second.out" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "the second game exited $status, not 1"
log_has second "Marble Race is already running with this data folder"
grep -qF "Marble Race is already running with this data folder" "$WORK/second.out" || fail "nothing on the terminal"
if grep -q "Loading marbles" "$WORK/second.log"; then fail "the second game read the store"; fi

# Beside the running game: a key written, read back, the history and stats read, races
# simulated.
prefs set-string Beside yes || fail "prefs set failed beside a running game"
[ "$(prefs get Beside)" = "yes" ] || fail "the key written beside the game was not read back"
"$BIN" history --data-dir "$DATA" > "$WORK/history.txt" || fail "history failed beside a running game"
"$BIN" stats --data-dir "$DATA" > "$WORK/stats.txt" || fail "stats failed beside a running game"
"$BIN" simulate --data-dir "$DATA" --roster Ruby,Jade --races 2 --seed 1 --json > "$WORK/sim.json" || fail "simulate failed beside a running game"
json_check "$WORK/sim.json" 'len(d["races"]) == 2'

# A kill leaves no stale lock: the next start runs.
kill -9 "$first"
wait "$first" 2> /dev/null || true
run_script after <<'SCRIPT'
until lobbyPanel 10
quit
SCRIPT
[ "$(prefs get Beside)" = "yes" ] || fail "the key written beside the game was lost"
echo "ok"
