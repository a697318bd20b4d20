# The prefs command: statuses and one line when the store cannot be used, reads that
# create and move nothing, text that is not UTF-8, values from a file or standard input,
# and the data folder given before the subcommand.
source "$(dirname "$0")/common.bash"

expect_status() {
  local want=$1 text=$2; shift 2
  local status=0
  "$@" > "$WORK/out.txt" 2> "$WORK/err.txt" || status=$?
  [ "$status" -eq "$want" ] || fail "$* exited $status, not $want: $(cat "$WORK/err.txt")"
  grep -qF -- "$text" "$WORK/err.txt" || fail "$* did not say '$text': $(cat "$WORK/err.txt")"
  [ "$(wc -l < "$WORK/err.txt")" -eq 1 ] || fail "$* wrote more than one line: $(cat "$WORK/err.txt")"
}

# Reads of a folder that does not exist create nothing.
fresh="$WORK/never"
"$BIN" prefs --data-dir "$fresh" list > "$WORK/list.txt" || fail "list of a missing store failed"
[ "$(cat "$WORK/list.txt")" = "{}" ] || fail "missing store listed as $(cat "$WORK/list.txt")"
expect_status 1 "No key marbles" "$BIN" prefs --data-dir "$fresh" get marbles
[ ! -e "$fresh" ] || fail "a read created $fresh"

# A store that is not a database: reads say so with status 2 and leave it where it is.
mkdir -p "$WORK/bad"
printf 'not a database, but the player might need it back\n' > "$WORK/bad/preferences.sqlite3"
cp "$WORK/bad/preferences.sqlite3" "$WORK/bad.orig"
expect_status 2 "$WORK/bad/preferences.sqlite3" "$BIN" prefs --data-dir "$WORK/bad" list
expect_status 2 "$WORK/bad/preferences.sqlite3" "$BIN" prefs --data-dir "$WORK/bad" get marbles
[ "$(ls "$WORK/bad")" = "preferences.sqlite3" ] || fail "a read moved or made files: $(ls "$WORK/bad")"
cmp -s "$WORK/bad/preferences.sqlite3" "$WORK/bad.orig" || fail "a read changed the file"

# A store that cannot be written: sets fail with status 2 and a line naming the file.
prefs set-string LikedMarble Ruby
cp "$DATA/preferences.sqlite3" "$WORK/before"
chmod 0444 "$DATA/preferences.sqlite3"
chmod 0555 "$DATA"
as_player() { if [ "$(id -u)" -eq 0 ]; then setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; else "$@"; fi; }
chmod 0755 "$WORK"
expect_status 2 "$DATA/preferences.sqlite3" as_player "$BIN" prefs --data-dir "$DATA" set-string LikedMarble Jade
expect_status 2 "$DATA/preferences.sqlite3" as_player "$BIN" prefs --data-dir "$DATA" set-float MusicVolume 0.5
[ "$(as_player "$BIN" prefs --data-dir "$DATA" get LikedMarble)" = "Ruby" ] || fail "read-only store not readable"
chmod 0755 "$DATA"
chmod 0644 "$DATA/preferences.sqlite3"
cmp -s "$DATA/preferences.sqlite3" "$WORK/before" || fail "a refused set changed the file"

# Text that is not UTF-8, stored by another tool: listed with U+FFFD, not an abort.
python3 - "$DATA/preferences.sqlite3" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("INSERT OR REPLACE INTO preferences VALUES ('latin1', 'string', CAST(x'4361666580' AS TEXT), NULL)")
db.commit()
PY
prefs list > "$WORK/list.json" || fail "list of text that is not UTF-8 failed"
python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); sys.exit(0 if d["latin1"] == "Cafe\ufffd" else 1)' "$WORK/list.json" \
  || fail "listed as $(cat "$WORK/list.json")"

# A value longer than one argument may be (a collection with photos), from a file and
# from standard input, byte for byte.
python3 -c 'import sys; sys.stdout.write("{\"items\":[]} " + "x" * 300000 + "\n\n")' > "$WORK/long.txt"
prefs set-string marbles --file "$WORK/long.txt"
prefs get marbles > "$WORK/got.txt"
printf '\n' >> "$WORK/long.txt"  # get adds one line break
cmp -s "$WORK/got.txt" "$WORK/long.txt" || fail "value from a file differs"
printf 'from stdin' | prefs set-string viaStdin --file -
[ "$(prefs get viaStdin)" = "from stdin" ] || fail "value from standard input: $(prefs get viaStdin)"
expect_status 2 "Cannot read the value file $WORK/missing.txt" prefs set-string k --file "$WORK/missing.txt"
expect_status 2 "needs a VALUE" prefs set-string k

# The data folder before the subcommand is used, never the player's real one.
export XDG_DATA_HOME="$WORK/xdg"
"$BIN" --data-dir "$WORK/before-sub" prefs set-string placed here || fail "set with --data-dir first failed"
[ "$("$BIN" prefs --data-dir "$WORK/before-sub" get placed)" = "here" ] || fail "value not in the given folder"
[ "$("$BIN" --data-dir "$WORK/before-sub" prefs get placed)" = "here" ] || fail "get with --data-dir first"
[ ! -e "$WORK/xdg" ] || fail "the default data folder was used"
expect_status 2 "Two data folders given" "$BIN" --data-dir "$WORK/a" prefs --data-dir "$WORK/b" list
echo ok
