# The command-line contract that tools outside the code rely on: the dump's members, the
# prefs subcommand's outputs and statuses, and a failing script command's status 3.
source "$(dirname "$0")/common.bash"
run_script dump <<SCRIPT
# a comment line
until lobbyPanel 10
expect-text playButton Play
expect-text "lobbyPanel/titleText" "Marble Race"
dump $WORK/lobby.json
quit
SCRIPT
json_check "$WORK/lobby.json" 'list(d) == ["scene", "buildIndex", "timeScale", "gameTime", "adShowing", "objects"] and d["timeScale"] == 1 and d["adShowing"] is False'
# Every text says how high it stands on screen: the 540 x 960 window halves the reference
# font size of an unshrunk label.
json_check "$WORK/lobby.json" 'all(o.get("screenPx", 0) > 0 for o in d["objects"] if "text" in o and o["text"])'
json_check "$WORK/lobby.json" 'at("playButton/Text")["screenPx"] * 2 in (40, 44, 48, 52, 56, 60, 64, 72)'
json_check "$WORK/lobby.json" 'all(set(["path","name","tag","layer","active","activeInHierarchy","position"]) <= set(o) for o in d["objects"])'
json_check "$WORK/lobby.json" 'obj("playButton")["path"] == "canvas/lobbyPanel/playButton" and len(obj("playButton")["position"]) == 3'
json_check "$WORK/lobby.json" '"tint" in obj("playButton") and obj("playButton")["hasSprite"] in (True, False)'
json_check "$WORK/lobby.json" 'all("volume" in o and "pitch" in o for o in d["objects"] if o["tag"] in ("GameMusic", "ClickSfx"))'

prefs set-string "key with blanks" "a 'quoted' value"
prefs set-float speed 1.5
[ "$(prefs get "key with blanks")" = "a 'quoted' value" ] || fail "string round trip"
[ "$(prefs get speed)" = "1.5" ] || fail "float round trip: $(prefs get speed)"
prefs list > "$WORK/list.json"
python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); sys.exit(0 if d["speed"] == 1.5 and d["MusicVolume"] == 0.75 and d["marbles"].startswith("{") else 1)' "$WORK/list.json" \
  || fail "prefs list: $(cat "$WORK/list.json")"
status=0; prefs get absentKey > /dev/null 2> "$WORK/err" || status=$?
[ "$status" -eq 1 ] && [ -s "$WORK/err" ] || fail "absent key: status $status"
status=0; prefs set-float speed fast 2> /dev/null || status=$?
[ "$status" -ne 0 ] || fail "a float that is no number was accepted"

printf 'until lobbyPanel 10\nexpect-text playButton Stop\nquit\n' > "$WORK/bad.script"
status=0
(cd "$WORK" && "$BIN" --headless --data-dir "$DATA" --script bad.script > out.txt 2> err.txt) || status=$?
[ "$status" -eq 3 ] || fail "failed command: status $status"
grep -q "line 2" "$WORK/err.txt" || fail "failure line does not name line 2: $(cat "$WORK/err.txt")"

# expect-log finds a line of the start-up as well as one written at the end of a race, and
# fails on a text no line held.
prefs set-string marbles "{\"items\":[$(m Ruby '#E0115F'),$(m Jade '#00A86B')]}"
prefs set-string racingMarbles "{\"items\":[$(m Ruby '#E0115F'),$(m Jade '#00A86B')]}"
run_script log_seen <<'SCRIPT'
until lobbyPanel 10
click playButton
until racingMarblesView 10
click startRaceButton
until continueButton 300
expect-log Asset folder:
expect-log Race winner:
quit
SCRIPT
printf 'until lobbyPanel 10\nexpect-log Asset folder:\nexpect-log a line the game never writes\nquit\n' > "$WORK/unseen.script"
status=0
(cd "$WORK" && "$BIN" --headless --data-dir "$DATA" --script unseen.script > out.txt 2> err.txt) || status=$?
[ "$status" -eq 3 ] || fail "expect-log of an unwritten line: status $status"
grep -q 'line 3: no log line contains "a line the game never writes"' "$WORK/err.txt" \
  || fail "expect-log failure line: $(cat "$WORK/err.txt")"
echo ok
