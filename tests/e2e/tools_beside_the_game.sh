# The tools run beside the game leave the player's file as it is and read no more than
# they print: `simulate` creates no data folder or store and moves no damaged file aside
# (it refuses it with one line, as `history` and `stats` do); `history --limit N` reads
# only the races it prints (and those its Grands Prix count), so an old damaged race is
# not met.
source "$(dirname "$0")/common.bash"

# No data folder yet: no marbles to race (status 2, as for an empty store), and nothing is made.
status=0
"$BIN" simulate --data-dir "$WORK/none" --races 1 --seed 3 > /dev/null 2> "$WORK/none.err" || status=$?
[ "$status" -eq 2 ] || fail "simulate without a data folder exited $status"
grep -qF "at least two marbles" "$WORK/none.err" || fail "simulate without marbles said: $(cat "$WORK/none.err")"
[ ! -e "$WORK/none" ] || fail "simulate made the data folder: $(ls -a "$WORK/none")"

# A file that is no database: refused with status 2 and one line; the file stays where it is.
mkdir -p "$WORK/damaged"
head -c 4096 /dev/urandom > "$WORK/damaged/preferences.sqlite3"
cp "$WORK/damaged/preferences.sqlite3" "$WORK/damaged.before"
status=0
"$BIN" simulate --data-dir "$WORK/damaged" --races 1 --seed 3 > "$WORK/damaged.out" 2> "$WORK/damaged.err" || status=$?
[ "$status" -eq 2 ] || fail "simulate on a damaged store exited $status"
grep -qF "preferences.sqlite3" "$WORK/damaged.err" || fail "no line names the file: $(cat "$WORK/damaged.err")"
cmp -s "$WORK/damaged/preferences.sqlite3" "$WORK/damaged.before" || fail "simulate changed the damaged file"
[ "$(ls "$WORK/damaged")" = "preferences.sqlite3" ] || fail "simulate moved the file aside: $(ls "$WORK/damaged")"

# A history of three races whose oldest is damaged: the newest is printed, the oldest
# is never read.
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
INSERT INTO race_history VALUES (1, 71, '2026-12-01T10:00:00Z', 'Ruby', 0);
INSERT INTO race_history_marbles VALUES (1, 0, 'Ruby', '#E0115F', -2147483648, 30.5, 'Ruby');
INSERT INTO race_history_marbles VALUES (1, 1, 'Jade', '#00A86B', 2, 31.0, 'Jade');
INSERT INTO race_history VALUES (2, 72, '2026-12-02T10:00:00Z', 'Ruby', 0);
INSERT INTO race_history_marbles VALUES (2, 0, 'Ruby', '#E0115F', 1, 30.5, 'Ruby');
INSERT INTO race_history_marbles VALUES (2, 1, 'Jade', '#00A86B', 2, 31.0, 'Jade');
INSERT INTO race_history VALUES (3, 73, '2026-12-03T10:00:00Z', 'Ruby', 0);
INSERT INTO race_history_marbles VALUES (3, 0, 'Ruby', '#E0115F', 2, 32.5, 'Ruby');
INSERT INTO race_history_marbles VALUES (3, 1, 'Jade', '#00A86B', 1, 31.5, 'Jade');
PRAGMA user_version = 2;
""")
db.commit()
PY
"$BIN" history --data-dir "$DATA" --limit 1 > "$WORK/limit.out" 2> "$WORK/limit.err" || fail "history --limit 1 exited $?"
grep -q "seed 73" "$WORK/limit.out" || fail "the newest race is missing: $(cat "$WORK/limit.out")"
if grep -q "seed 72" "$WORK/limit.out"; then fail "history --limit 1 printed two races"; fi
if grep -qF "out of range" "$WORK/limit.err"; then fail "history --limit 1 read the whole history: $(cat "$WORK/limit.err")"; fi
# The whole list still meets it, and says so.
"$BIN" history --data-dir "$DATA" > /dev/null 2> "$WORK/all.err" || fail "history exited $?"
grep -qF "out of range" "$WORK/all.err" || fail "the damaged race went unnoticed"
echo ok
