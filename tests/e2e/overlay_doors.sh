# Escape goes to what lies on top, never to the screen beneath: one row per overlay with
# the way to it, what is shown after Escape, and what is stored then. The picker cancels
# and leaves the add screen as it was; Escape during the rewarded ad closes it without the
# reward, so nothing is saved; during the interstitial it does nothing before the ad's
# close is offered; in a race it asks whether to leave, and leaving records nothing.
source "$(dirname "$0")/common.bash"
shown='(lambda n: any(o["name"] == n and o["activeInHierarchy"] for o in d["objects"]))'
# The shown child of the canvas drawn last (on top) is NAME.
on_top='(lambda n: [o["name"] for o in d["objects"] if o["path"].count("/") == 1 and o["path"].startswith("canvas/") and o["activeInHierarchy"]][-1] == n)'
TO_ADD_SCREEN='click marblesButton
until marblesViewScreen 5
click addButton
type bigMarbleNameInputField Kept'

# door NAME WAY SHOWN STORED: a fresh data folder, the way to the overlay, Escape, then the
# dump must show SHOWN and the store (marbles and the history) must hold STORED.
door() {
  local name=$1 way=$2 shown_check=$3 stored_check=$4
  DATA="$WORK/data-$name"
  mkdir -p "$DATA"
  [ -z "${MARBLES:-}" ] || prefs set-string marbles "$MARBLES" >/dev/null
  run_script "$name" --seed 5 <<SCRIPT
until lobbyPanel 10
$way
back
frames 2
dump $WORK/$name.json
wait 2
dump $WORK/$name-later.json
wait 3
dump $WORK/$name-last.json
quit
SCRIPT
  json_check "$WORK/$name.json" "$shown_check"
  local marbles history
  marbles=$(prefs get marbles)
  history=$("$BIN" history --data-dir "$DATA" --json)
  python3 - "$marbles" "$history" "$stored_check" <<'PY' || fail "$name: the store fails $stored_check"
import json, sys
names = [m["name"] for m in json.loads(sys.argv[1])["items"]]
races = json.loads(sys.argv[2])["races"]
sys.exit(0 if eval(sys.argv[3]) else 1)
PY
}

door picker "$TO_ADD_SCREEN
click uploadImageButton
until galleryPicker 5" \
  "not $shown('galleryPicker') and $shown('marblesAddScreen') and obj('bigMarbleNameInputField')['text'] == 'Kept'" \
  'names == ["Default1", "Default2"]'

door rewarded "ad rewarded reward
$TO_ADD_SCREEN
click saveButton
until showRewardedAdButton 5
wait 1
click showRewardedAdButton
frames 2" \
  "not d['adShowing'] and $shown('marblesAddScreen') and not $shown('AdScreen') and obj('bigMarbleNameInputField')['text'] == 'Kept'" \
  'names == ["Default1", "Default2"]'
# The reward that was forfeited does not come later either.
json_check "$WORK/rewarded-later.json" "$shown('marblesAddScreen') and $kids('marbleContainer') == ['Default1', 'Default2']"
log_has rewarded "Rewarded Ad full screen content closed."

door interstitial "wait 1
$START_RACE_WITH_DEFAULTS
frames 1" \
  "d['scene'] == 'Lobby' and d['adShowing'] and $shown('playScreenPanel') and not $shown('lobbyPanel')" \
  'races == []'
json_check "$WORK/interstitial-last.json" "d['scene'] == 'Race'"

door race "$START_RACE_WITH_DEFAULTS
until countdownDisplay 30
wait 2" \
  "d['scene'] == 'Race' and $shown('confirmDialog') and obj('confirmMessage')['text'] == 'Leave the race?' and at('confirmYesButton/Text')['text'] == 'Leave' and $on_top('confirmDialog')" \
  'races == []'

# The question before a delete: Escape is its No, and the marble stays.
MARBLES="{\"items\":[$(m Ruby '#E0115F'),$(m Jade '#00A86B'),$(m Storm '#5B6C8F')]}" door confirm "click marblesButton
until marblesViewScreen 5
click marbleContainer/Jade
click deleteButton
frames 1" \
  "not $shown('confirmDialog') and $shown('marblesViewScreen') and $kids('marbleContainer') == ['Ruby', 'Jade', 'Storm'] and obj('bigMarbleName')['text'] == 'Jade'" \
  'names == ["Ruby", "Jade", "Storm"]'

# Leave: the lobby, and the race without a winner is not recorded.
DATA="$WORK/data-leave"
mkdir -p "$DATA"
run_script leave --seed 5 <<SCRIPT
until lobbyPanel 10
$START_RACE_WITH_DEFAULTS
until countdownDisplay 30
wait 4
back
click confirmYesButton
until lobbyPanel 10
dump $WORK/left.json
quit
SCRIPT
json_check "$WORK/left.json" "d['scene'] == 'Lobby' and $shown('lobbyPanel')"
[ "$("$BIN" history --data-dir "$DATA" --json)" = '{"races":[]}' ] || fail "a race left without a winner was recorded"

# Stay: the race goes on underneath, the same race as one never interrupted.
for run in plain stayed; do
  DATA="$WORK/data-$run"
  mkdir -p "$DATA"
  asked=""
  [ "$run" = stayed ] && asked=$'back\nwait 1\nclick confirmNoButton'
  run_script "$run" --seed 5 <<SCRIPT
until lobbyPanel 10
$START_RACE_WITH_DEFAULTS
until countdownDisplay 30
wait 4
$asked
until continueButton 120
quit
SCRIPT
done
winner() { grep -o "Race winner: .*" "$WORK/$1.log"; }
[ -n "$(winner plain)" ] && [ "$(winner plain)" = "$(winner stayed)" ] ||
  fail "the race asked about is another race: $(winner plain) / $(winner stayed)"
echo ok
