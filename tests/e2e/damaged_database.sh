# A preferences file that is not a database: one error line naming the file, the file is
# moved aside with its bytes intact, and the game starts on a fresh store.
source "$(dirname "$0")/common.bash"
printf 'this is not a database, but it is the player\x27s file\n%.0s' 1 2 3 > "$DATA/preferences.sqlite3"
cp "$DATA/preferences.sqlite3" "$WORK/original"
run_script damageddb <<'SCRIPT'
until lobbyPanel 5
expect-log Creating default marbles
quit
SCRIPT
grep -F "[error]" "$WORK/damageddb.log" | grep -qF "preferences.sqlite3" || fail "no error line naming the file"
aside=$(find "$DATA" -name 'preferences.sqlite3.*' ! -name '*-wal' ! -name '*-shm' | head -1)
[ -n "$aside" ] || fail "damaged file was not kept: $(ls "$DATA")"
cmp -s "$aside" "$WORK/original" || fail "kept file differs from the original"
prefs get marbles | grep -qF '"name":"Default1"' || fail "fresh store lacks the defaults"

# Damage that SQLite reads without an error (the file cut short: the rows of the lost
# page come back missing) is found at start-up too, before the defaults are written.
rm -rf "$DATA"/*
prefs set-string marbles "{\"items\":[$(m Ruby '#E0115F'),$(m Jade '#00A86B')]}"
prefs set-float MusicVolume 0.5
size=$(stat -c %s "$DATA/preferences.sqlite3")
[ "$size" -gt 4096 ] || fail "the store has one page only"
truncate -s $((size - 2192)) "$DATA/preferences.sqlite3"
cp "$DATA/preferences.sqlite3" "$WORK/cut"
run_script cut <<'SCRIPT'
until lobbyPanel 5
quit
SCRIPT
grep -F "[error]" "$WORK/cut.log" | grep -qF "is not a usable database" || fail "the cut file was not found damaged"
aside=$(find "$DATA" -name 'preferences.sqlite3.damaged-*' ! -name '*-wal' ! -name '*-shm' | head -1)
[ -n "$aside" ] || fail "the cut file was not kept: $(ls "$DATA")"
cmp -s "$aside" "$WORK/cut" || fail "the kept cut file was written to"
echo ok
