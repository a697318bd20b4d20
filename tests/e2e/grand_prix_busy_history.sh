# A Grand Prix race that meets a race history another program holds past the game's wait
# is kept with its place in the Grand Prix and stored there once the file is free (here
# when the game quits): after a restart the Grand Prix continues with its next race.
source "$(dirname "$0")/common.bash"
two="$(m Ruby '#E0115F'),$(m Jade '#00A86B')"
prefs set-string marbles "{\"items\":[$two]}" > /dev/null
prefs set-string racingMarbles "{\"items\":[$two]}" > /dev/null
# The other program takes the file's write lock once the Grand Prix is stored (its line
# in the game's log) and lets it go once the standings are up; the game runs its race
# and two game minutes after it before the race is recorded, so the lock is held then.
python3 - "$DATA/preferences.sqlite3" "$WORK" <<'PY' &
import os, sqlite3, sys, time
db_path, work = sys.argv[1:]
def wait_for(found, why):
    for _ in range(12000):
        if found():
            return
        time.sleep(0.01)
    sys.exit(why)
def logged(text):
    try:
        return text in open(os.path.join(work, "first.log"), encoding="utf-8", errors="replace").read()
    except OSError:
        return False
wait_for(lambda: logged("Grand Prix of seed 30: 3 races"), "the game started no Grand Prix")
db = sqlite3.connect(db_path, isolation_level=None, timeout=30)
db.execute("BEGIN IMMEDIATE")
open(os.path.join(work, "held"), "w").close()
wait_for(lambda: os.path.exists(os.path.join(work, "standings.json")), "the game showed no standings")
db.execute("COMMIT")
db.close()
PY
holder=$!
run_script first --seed 30 <<'SCRIPT'
until lobbyPanel 10
click playButton
click grandPrixButton
until countdownDisplay 30
until continueButton 120
wait 120
click continueButton
until grandPrixStandings 10
frames 1
dump standings.json
wait 1
quit
SCRIPT
wait "$holder" || fail "the other program did not hold the file"
log_has first "Cannot record race 1 of the Grand Prix of seed 30 yet: another program is writing the race history"
log_has first "The race of seed 30 is stored now"
json_check "$WORK/standings.json" 'obj("grandPrixRaceText")["text"].startswith("Race 1 of 3") and at("standingRow1/points")["text"] == "25"'

"$BIN" history --data-dir "$DATA" --json > "$WORK/after-first.json"
json_check "$WORK/after-first.json" 'd["grandsPrix"][0]["state"] == "running" and d["grandsPrix"][0]["races"] == [30]'

run_script second <<'SCRIPT'
until lobbyPanel 10
wait 1
expect-text continueGrandPrixButton/Text Continue Grand Prix 2/3
click continueGrandPrixButton
until countdownDisplay 30
expect-log Race seed: 31
until continueButton 120
click continueButton
until grandPrixStandings 10
frames 1
dump standings-2.json
quit
SCRIPT
json_check "$WORK/standings-2.json" 'obj("grandPrixRaceText")["text"].startswith("Race 2 of 3")'
"$BIN" history --data-dir "$DATA" --json > "$WORK/after-second.json"
json_check "$WORK/after-second.json" 'd["grandsPrix"][0]["races"] == [30, 31] and len(d["races"]) == 2'
echo ok
