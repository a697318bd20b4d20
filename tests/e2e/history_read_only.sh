# A data folder the player cannot write: the stored races are shown (the history view,
# `history`, `stats`), a race of this run joins them for the run with one line saying it
# is not saved, and the file is not changed.
source "$(dirname "$0")/common.bash"
two="$(m Ruby '#E0115F'),$(m Jade '#00A86B')"
prefs set-string marbles "{\"items\":[$two]}"
prefs set-string racingMarbles "{\"items\":[$two]}"
python3 - "$DATA/preferences.sqlite3" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.executescript("""
CREATE TABLE race_history (id INTEGER PRIMARY KEY, seed INTEGER NOT NULL, played_at TEXT NOT NULL,
                           favourite TEXT, replay INTEGER NOT NULL DEFAULT 0);
CREATE TABLE race_history_marbles (race_id INTEGER NOT NULL, slot INTEGER NOT NULL, name TEXT NOT NULL,
                                   colour TEXT NOT NULL, place INTEGER, time REAL,
                                   career TEXT NOT NULL DEFAULT '', PRIMARY KEY (race_id, slot)) WITHOUT ROWID;
INSERT INTO race_history VALUES (1, 77, '2026-12-01T10:00:00Z', 'Ruby', 0);
INSERT INTO race_history_marbles VALUES (1, 0, 'Ruby', '#E0115F', 1, 30.5, 'Ruby');
INSERT INTO race_history_marbles VALUES (1, 1, 'Jade', '#00A86B', 2, 31.0, 'Jade');
PRAGMA user_version = 2;
""")
db.commit()
PY
rm -f "$DATA"/*-wal "$DATA"/*-shm
cp "$DATA/preferences.sqlite3" "$WORK/before"

as_player() { if [ "$(id -u)" -eq 0 ]; then setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; else "$@"; fi; }
chmod 0777 "$WORK"
[ "$(id -u)" -ne 0 ] || chown -R 65534:65534 "$DATA"
chmod 0555 "$DATA"
trap 'chmod 0755 "$DATA" 2> /dev/null; rm -rf "$WORK"' EXIT

cat > "$WORK/ro.script" <<SCRIPT
until lobbyPanel 10
click historyButton
until historyRow1 5
dump $WORK/before-race.json
back
until lobbyPanel 10
click playButton
click startRaceButton
until continueButton 150
click continueButton
until lobbyPanel 10
click historyButton
until historyRow2 5
dump $WORK/after-race.json
quit
SCRIPT
status=0
(cd "$WORK" && as_player "$BIN" --headless --data-dir "$DATA" --log "$WORK/ro.log" --script "$WORK/ro.script") \
  > "$WORK/ro.out" 2>&1 || status=$?
[ "$status" -eq 0 ] || { cat "$WORK/ro.out" >&2; fail "the read-only run exited $status"; }
json_check "$WORK/before-race.json" "not any(o['name'] == 'historyEmptyText' and o['activeInHierarchy'] for o in d['objects'])"
json_check "$WORK/after-race.json" "not any(o['name'] == 'historyRow3' for o in d['objects'])"
log_has ro "the race is kept for this run only"
if grep -qF "Race history unavailable" "$WORK/ro.log"; then fail "the history was not opened read-only"; fi
cmp -s "$DATA/preferences.sqlite3" "$WORK/before" || fail "the read-only store was written"

as_player "$BIN" history --data-dir "$DATA" > "$WORK/history.txt" || fail "history exited $? on a read-only folder"
grep -qF "seed 77" "$WORK/history.txt" || fail "history lacks the stored race: $(cat "$WORK/history.txt")"
as_player "$BIN" stats --data-dir "$DATA" > "$WORK/stats.txt" || fail "stats exited $? on a read-only folder"
grep -q "^Ruby  *1  *1" "$WORK/stats.txt" || fail "stats lacks Ruby's race: $(cat "$WORK/stats.txt")"
echo ok
