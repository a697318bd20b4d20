# A store written by a newer version of the game (tables this version does not know, a
# history of a later schema) is still the player's: the collection and the races are
# shown, nothing is moved aside and the history is not written. Only a file that is not
# the game's at all is moved aside, and the start-up screen names where it was kept.
source "$(dirname "$0")/common.bash"
prefs set-string marbles "{\"items\":[$(m Ruby '#E0115F'),$(m Jade '#00A86B'),$(m Onyx '#353839')]}"
python3 - "$DATA/preferences.sqlite3" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.executescript("""
CREATE TABLE race_history (id INTEGER PRIMARY KEY, seed INTEGER NOT NULL, played_at TEXT NOT NULL,
                           favourite TEXT, replay INTEGER NOT NULL DEFAULT 0, course TEXT, course_hash TEXT);
CREATE TABLE race_history_marbles (race_id INTEGER NOT NULL, slot INTEGER NOT NULL, name TEXT NOT NULL,
                                   colour TEXT NOT NULL, place INTEGER, time REAL,
                                   career TEXT NOT NULL DEFAULT '', PRIMARY KEY (race_id, slot)) WITHOUT ROWID;
CREATE TABLE grand_prix (id INTEGER PRIMARY KEY, name TEXT);
INSERT INTO grand_prix (name) VALUES ('Winter Cup');
INSERT INTO race_history VALUES (1, 77, '2026-12-01T10:00:00Z', 'Ruby', 0, 'Alps', NULL);
INSERT INTO race_history_marbles VALUES (1, 0, 'Ruby', '#E0115F', 1, 30.5, 'Ruby');
INSERT INTO race_history_marbles VALUES (1, 1, 'Jade', '#00A86B', 2, 31.0, 'Jade');
PRAGMA user_version = 99;
""")
db.commit()
PY
run_script newer <<'SCRIPT'
until lobbyPanel 10
click historyButton
until historyRow1 5
back
until lobbyPanel 10
click playButton
click addMarblesButton
dump dump-pool.json
quit
SCRIPT
json_check "$WORK/dump-pool.json" "$kids('addMarbleContainer') == ['Ruby', 'Jade', 'Onyx']"
if grep -q "foreign\|damaged\|kept in memory" "$WORK/newer.log"; then fail "the newer store was not taken as the player's"; fi
[ "$(grep -c "newer than this game's" "$WORK/newer.log")" -eq 1 ] || fail "the newer history is not said once"
[ "$(ls "$DATA" | grep -c preferences.sqlite3.)" -eq 0 ] || fail "something was moved aside: $(ls "$DATA")"
"$BIN" history --data-dir "$DATA" > "$WORK/history.txt" || fail "history of the newer store failed"
grep -qF "77" "$WORK/history.txt" || fail "the stored race is not listed: $(cat "$WORK/history.txt")"
python3 - "$DATA/preferences.sqlite3" <<'PY' || fail "the newer tables were changed"
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
assert db.execute("PRAGMA user_version").fetchone()[0] == 99
assert db.execute("SELECT name FROM grand_prix").fetchall() == [("Winter Cup",)]
assert db.execute("SELECT count(*) FROM race_history").fetchone()[0] == 1
PY

# Only another program's tables: moved aside, and the start-up screen says where.
rm -rf "$DATA"/*
python3 -c "import sqlite3,sys; d=sqlite3.connect(sys.argv[1]); d.execute('CREATE TABLE photos (id INTEGER)'); d.commit()" \
  "$DATA/preferences.sqlite3"
run_script foreign <<SCRIPT
wait 0.5
dump $WORK/foreign-splash.json
screenshot $WORK/foreign-splash.png
until lobbyPanel 10
quit
SCRIPT
aside=$(find "$DATA" -name 'preferences.sqlite3.foreign-*' ! -name '*-wal' ! -name '*-shm' | head -1)
[ -n "$aside" ] || fail "the other program's file was not kept: $(ls "$DATA")"
json_check "$WORK/foreign-splash.json" "obj('keptAsideNotice')['text'] == 'Your old data was kept at $aside'"
log_has foreign "kept it as $aside"
png_check "$WORK/foreign-splash.png" 540 960
echo ok
