# Starting a race shows the overlay, which holds the switch until its minimum time has
# passed (fast load) and, when the load is slower, shows more than 100% until it is done.
source "$(dirname "$0")/common.bash"
start="until lobbyPanel 10
$START_RACE_WITH_DEFAULTS"
run_script fast <<SCRIPT
$start
wait 4.5
dump $WORK/fast-early.json
until countdownDisplay 3
dump $WORK/fast-race.json
quit
SCRIPT
json_check "$WORK/fast-early.json" 'd["scene"] == "Lobby" and obj("loadingImage")["activeInHierarchy"]'
json_check "$WORK/fast-race.json" 'd["scene"] == "Race" and [o["name"] for o in d["objects"] if o["tag"] == "marble"] == ["Default1", "Default2"]'
log_has fast "LoadingImage Start"
DATA="$WORK/data-slow"
mkdir -p "$DATA"
run_script slow --load-delay 8 <<SCRIPT
$start
wait 7
dump $WORK/slow.json
until countdownDisplay 5
quit
SCRIPT
json_check "$WORK/slow.json" 'd["scene"] == "Lobby" and int(obj("loadingText")["text"].rstrip("%")) > 100'
echo ok
