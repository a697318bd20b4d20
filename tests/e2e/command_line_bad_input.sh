# Bad numbers and options on the command line and in scripts are refused with one line
# and the usual status; values that carry control characters stay on one log line.
source "$(dirname "$0")/common.bash"

# expect_status STATUS TEXT CMD...: CMD exits with STATUS and its stderr holds TEXT.
expect_status() {
  local want=$1 text=$2; shift 2
  local status=0
  (cd "$WORK" && "$@") > "$WORK/out.txt" 2> "$WORK/err.txt" || status=$?
  [ "$status" -eq "$want" ] || fail "$* exited $status, not $want: $(cat "$WORK/err.txt")"
  grep -qF -- "$text" "$WORK/err.txt" || fail "$* did not say '$text': $(cat "$WORK/err.txt")"
}

# A build index beyond int's range is no scene (it used to abort in std::stoi).
expect_status 1 "No scene named or numbered 99999999999999" \
  "$BIN" --headless --data-dir "$DATA" --scene 99999999999999 --quit-after 1

# Counts that would overflow used to run no frame at all and pass.
for line in "wait 1e20" "frames 1e19" "wait 1e300"; do
  printf 'frames 1\n%s\nquit\n' "$line" > "$WORK/big.script"
  expect_status 3 "script line 2: '${line#* }' is out of range" \
    "$BIN" --headless --data-dir "$DATA" --script big.script
done

# The command-line library's own errors are usage errors: status 2 with its message.
expect_status 2 "--no-such-option" "$BIN" --no-such-option
expect_status 2 "seed" "$BIN" --seed notanumber
expect_status 2 "KEY" "$BIN" prefs --data-dir "$DATA" get
expect_status 2 "excludes" "$BIN" prefs --data-dir "$DATA" set-string k v --file "$WORK/big.script"
# A subcommand with its own --data-dir would ignore one given before its name and use
# the player's real folder: refused.
expect_status 2 "--data-dir before simulate is not used by it" "$BIN" --data-dir "$DATA" simulate --races 1
"$BIN" --help > "$WORK/help.txt" || fail "--help did not exit 0"
grep -qF -- "--data-dir" "$WORK/help.txt" || fail "--help printed no options"

# expect-text reads what is shown: on the play screen the canvas's first label below it
# is the hidden lobby title, and it must not count.
run_script visible <<'SCRIPT'
until lobbyPanel 10
expect-text canvas "Marble Race"
click playButton
expect-text canvas "Race roster"
quit
SCRIPT
printf 'until lobbyPanel 10\nclick playButton\nexpect-text canvas "Marble Race"\nquit\n' > "$WORK/hidden.script"
expect_status 3 "script line 3: canvas shows \"Race roster\"" \
  "$BIN" --headless --data-dir "$DATA" --script hidden.script

# A marble whose name holds a line break and an escape sequence: every line of the log
# file is a whole log line, and no escape byte reaches it.
evil='{"selectedBorder":null,"name":"Evil\n[error] forged line\u001b[31m","color":"#FF0000","imageBase64":"AAAA"}'
prefs set-string marbles "{\"items\":[$evil,$(m Plain '#00FF00')]}"
run_script names <<'SCRIPT'
until lobbyPanel 10
click playButton
click addMarblesButton
frames 2
quit
SCRIPT
log_has names 'Evil\n[error] forged line\x1B[31m'
if grep -q '^\[error\] forged' "$WORK/names.log"; then fail "a marble name forged a log line"; fi
if grep -q $'\x1b' "$WORK/names.log"; then fail "an escape byte reached the log file"; fi
bad=$(grep -cv '^[0-9-]* [0-9:.]* \[[a-z]*\] ' "$WORK/names.log" || true)
[ "$bad" -eq 0 ] || fail "$bad log file lines do not start as log lines"

# A file name that is not UTF-8 in the pictures folder: the in-game picker lists it as an
# object of that name, and the dump writes it with U+FFFD instead of aborting.
mkdir -p "$WORK/pictures" "$WORK/config"
cp "$(dirname "$0")/fixtures/sunset.jpg" "$WORK/pictures/bad$(printf '\xff')name.jpg"
printf 'XDG_PICTURES_DIR="%s"\n' "$WORK/pictures" > "$WORK/config/user-dirs.dirs"
XDG_CONFIG_HOME="$WORK/config" run_script picker <<'SCRIPT'
until lobbyPanel 10
click marblesButton
until marblesViewScreen 5
click addButton
click uploadImageButton
frames 3
dump picker.json
quit
SCRIPT
json_check "$WORK/picker.json" 'any(o["name"] == "bad\ufffdname.jpg" for o in d["objects"])'
# Seeds outside 0 .. 2^64 - 1 and a time that is no number are refused, not turned into
# the largest seed or a run that never quits.
for seed in -1 18446744073709551616 1e23; do
  expect_status 2 "--seed: expected a whole number from 0 to 18446744073709551615" \
    "$BIN" --headless --data-dir "$DATA" --seed "$seed" --quit-after 1
  expect_status 2 "--seed: expected a whole number" "$BIN" simulate --data-dir "$DATA" --seed "$seed" --races 1
done
expect_status 2 "--quit-after: expected a number of seconds" "$BIN" --headless --data-dir "$DATA" --quit-after nan

# simulate: a roster that names a marble twice or holds more than a race does, and a
# favourite that does not race, are refused; "none" stays no favourite.
many=""
for i in $(seq 15); do many="$many${many:+,}$(m "M$i" '#E0115F')"; done
prefs set-string marbles "{\"items\":[$many]}" > /dev/null
expect_status 2 'the roster names "M1" twice' "$BIN" simulate --data-dir "$DATA" --roster M1,M1 --races 1
expect_status 2 "a race holds at most 14 marbles (the roster has 15)" \
  "$BIN" simulate --data-dir "$DATA" --roster "$(seq -s, -f 'M%g' 15)" --races 1
expect_status 2 'the favourite "Nobody" is not in the roster' \
  "$BIN" simulate --data-dir "$DATA" --roster M1,M2 --favourite Nobody --races 1
"$BIN" simulate --data-dir "$DATA" --roster M1,M2 --favourite none --races 1 > /dev/null || fail "favourite none was refused"

# simulate on a course that cannot be loaded names the course's error, status 2.
mkdir -p "$WORK/assets/courses"
printf '{"walls": oops}' > "$WORK/assets/courses/marble-run.json"
MR_ASSETS="$WORK/assets" expect_status 2 "simulate: Cannot load the course" \
  "$BIN" simulate --data-dir "$DATA" --roster M1,M2 --races 1
echo ok
