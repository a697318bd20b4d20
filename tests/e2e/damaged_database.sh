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
echo ok
