# A store the player's account can read but not write (a read-only data folder, after a
# run with sudo left its -wal and -shm to root): the game shows the player's marbles,
# says once on screen that changes cannot be saved, fails each save with one error line
# and writes nothing. The store is never taken for damaged and moved aside.
source "$(dirname "$0")/common.bash"
collection="{\"items\":[$(m Ruby '#E0115F'),$(m Jade '#00A86B'),$(m Onyx '#353839')]}"
prefs set-string marbles "$collection"
prefs set-float MusicVolume 0.75
prefs set-float SfxVolume 0.75

as_player() { if [ "$(id -u)" -eq 0 ]; then setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; else "$@"; fi; }
chmod 0777 "$WORK"
[ "$(id -u)" -ne 0 ] || chown -R 65534:65534 "$DATA"

# run_as_player NAME: runs the script on stdin as the player, headless.
run_as_player() {
  cat > "$WORK/$1.script"
  local status=0
  (cd "$WORK" && as_player "$BIN" --headless --data-dir "$DATA" --log "$WORK/$1.log" --script "$WORK/$1.script") \
    > "$WORK/$1.out" 2>&1 || status=$?
  [ "$status" -eq 0 ] || { cat "$WORK/$1.out" >&2; fail "$1 exited with status $status"; }
}

check_run() {
  local name=$1
  json_check "$WORK/$name-splash.json" 'obj("saveNotice")["activeInHierarchy"]'
  json_check "$WORK/$name-pool.json" "$kids('addMarbleContainer') == ['Ruby', 'Jade', 'Onyx']"
  grep -F "[error]" "$WORK/$name.log" | grep -qF "preferences.sqlite3 cannot be written" || fail "$name: no line at open"
  grep -qF "Cannot save preferences to $DATA/preferences.sqlite3: the file is opened read-only" "$WORK/$name.log" \
    || fail "$name: a save did not fail with its line"
  if grep -q "damaged\|foreign\|kept in memory" "$WORK/$name.log"; then fail "$name: the store was not opened read-only"; fi
  [ "$(grep -c "opened it read-only" "$WORK/$name.log")" -eq 1 ] || fail "$name: the open line is not written once"
}

SCRIPT_LINES="wait 1
expect-text saveNotice \"Your changes cannot be saved: the game's data folder cannot be written\"
dump $WORK/NAME-splash.json
screenshot $WORK/NAME-splash.png
until lobbyPanel 10
click playButton
click addMarblesButton
dump $WORK/NAME-pool.json
click Ruby
click Jade
click addToRaceButton
quit"

# 1. The data folder is read-only.
cp "$DATA/preferences.sqlite3" "$WORK/before"
chmod 0555 "$DATA"
run_as_player rofolder <<< "${SCRIPT_LINES//NAME/rofolder}"
chmod 0755 "$DATA"
check_run rofolder
[ "$(ls "$DATA")" = "preferences.sqlite3" ] || fail "files appeared: $(ls "$DATA")"
cmp -s "$DATA/preferences.sqlite3" "$WORK/before" || fail "the read-only store was written"
png_check "$WORK/rofolder-splash.png" 540 960

# 2. A -wal and -shm that only root may open, beside a folder the player may write.
python3 - "$DATA/preferences.sqlite3" <<'PY'
import os, shutil, sqlite3, sys
path = sys.argv[1]
a = sqlite3.connect(path); b = sqlite3.connect(path)
b.execute("SELECT count(*) FROM preferences").fetchall()
a.execute("PRAGMA wal_checkpoint(TRUNCATE)").fetchall()
for suffix in ("-wal", "-shm"):
    shutil.copyfile(path + suffix, path + suffix + ".kept")
a.close(); b.close()
for suffix in ("-wal", "-shm"):
    os.replace(path + suffix + ".kept", path + suffix)
PY
if [ "$(id -u)" -eq 0 ]; then chown 0:0 "$DATA"/*-wal "$DATA"/*-shm; chmod 0600 "$DATA"/*-wal "$DATA"/*-shm
else chmod 0000 "$DATA"/*-wal "$DATA"/*-shm; fi
cp "$DATA/preferences.sqlite3" "$WORK/before"
run_as_player companions <<< "${SCRIPT_LINES//NAME/companions}"
check_run companions
# The folder itself is writable, so the game's lock file is made there; nothing else is.
[ "$(ls "$DATA" | tr '\n' ' ')" = "marble-race.lock preferences.sqlite3 preferences.sqlite3-shm preferences.sqlite3-wal " ] \
  || fail "files were moved or made: $(ls "$DATA")"
cmp -s "$DATA/preferences.sqlite3" "$WORK/before" || fail "the read-only store was written"
chmod 0644 "$DATA"/*-wal "$DATA"/*-shm

# 3. No store file can be had at all (the data folder's path is a file): the game runs
# on a store in memory, and says so the same way.
printf 'not a folder' > "$WORK/plainfile"
printf 'wait 1\nexpect-text saveNotice "%s"\nuntil lobbyPanel 10\nquit\n' \
  "Your changes cannot be saved: the game's data folder cannot be written" > "$WORK/memory.script"
(cd "$WORK" && "$BIN" --headless --data-dir "$WORK/plainfile" --log "$WORK/memory.log" --script "$WORK/memory.script") \
  > "$WORK/memory.out" 2>&1 || { cat "$WORK/memory.out" >&2; fail "the in-memory run failed"; }
grep -qF "settings are kept in memory only" "$WORK/memory.log" || fail "no line about the store in memory"
echo ok
