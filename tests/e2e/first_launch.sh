# A new player: empty data folder. Two default marbles are stored, the roster key stays
# absent, and the lobby opens 3 seconds later on its main panel only.
source "$(dirname "$0")/common.bash"
run_script first <<'SCRIPT'
wait 2.9
dump startup.json
wait 0.2
dump lobby.json
expect-log Creating default marbles
quit
SCRIPT
json_check "$WORK/startup.json" 'd["scene"] == "Startup" and d["buildIndex"] == 0'
json_check "$WORK/lobby.json" 'd["scene"] == "Lobby" and d["buildIndex"] == 1'
json_check "$WORK/lobby.json" '[obj(n)["active"] for n in ("lobbyPanel","marblesPanel","settingsPanel","playScreenPanel")] == [True, False, False, False]'
grep -n -F -e "Loading marbles" -e "No marbles to load" -e "Creating default marbles" "$WORK/first.log" \
  | head -3 | sed 's/^\([0-9]*\):.*\] /\1 /' > "$WORK/order.txt"
[ "$(cut -d' ' -f2- "$WORK/order.txt")" = "$(printf 'Loading marbles\nNo marbles to load\nCreating default marbles')" ] \
  || fail "start-up log lines out of order: $(cat "$WORK/order.txt")"
expected='{"items":[{"selectedBorder":null,"name":"Default1","color":"#FF0000","imageBase64":""},{"selectedBorder":null,"name":"Default2","color":"#0000FF","imageBase64":""}]}'
[ "$(prefs get marbles)" = "$expected" ] || fail "stored marbles: $(prefs get marbles)"
if prefs get racingMarbles > /dev/null 2>&1; then fail "racingMarbles must stay absent"; fi
echo ok
