# A data folder on a full disk at start, with no -shm beside the store: SQLite cannot make
# one, yet the stored collection is shown (the store is read, not replaced by defaults in
# memory), saves fail with a line each, and the file is not changed.
source "$(dirname "$0")/common.bash"
if [ "$(id -u)" -ne 0 ]; then echo "skipped: mounting a small tmpfs needs root"; exit 0; fi
SMALL="$WORK/small"
mkdir -p "$SMALL"
mount -t tmpfs -o size=320k tmpfs "$SMALL" 2>/dev/null || { echo "skipped: no tmpfs can be mounted here"; exit 0; }
trap 'umount "$SMALL" 2>/dev/null; rm -rf "$WORK"' EXIT
DATA="$SMALL/data"
mkdir -p "$DATA"
prefs set-string marbles "{\"items\":[$(m Ruby '#E0115F'),$(m Jade '#00A86B'),$(m Onyx '#353839')]}" >/dev/null
prefs list > "$WORK/before.json"
rm -f "$DATA"/preferences.sqlite3-shm "$DATA"/preferences.sqlite3-wal
dd if=/dev/zero of="$SMALL/filler" bs=1k count=1000 2>/dev/null || true
run_script full <<SCRIPT
until lobbyPanel 10
click marblesButton
until marblesViewScreen 5
dump $WORK/marbles.json
quit
SCRIPT
json_check "$WORK/marbles.json" "{'Ruby', 'Jade', 'Onyx'} <= {o['name'] for o in d['objects'] if o['path'].rsplit('/', 1)[0].endswith('/marbleContainer')}"
grep -q "opened it read-only" "$WORK/full.log" || fail "the store was not opened read-only"
! grep -q "settings are kept in memory only" "$WORK/full.log" || fail "the stored collection was hidden behind an empty store in memory"
rm -f "$SMALL/filler"
prefs list > "$WORK/after.json"
cmp -s "$WORK/before.json" "$WORK/after.json" || fail "the stored values changed"
echo ok
