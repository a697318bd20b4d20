# A button whose press would change nothing looks disabled and says why, and its press
# still does what the rules say (nothing): the start-race button below two racing
# marbles, the collection's delete button at two marbles and its add button at fourteen.
source "$(dirname "$0")/common.bash"
shown='(lambda n: obj(n)["activeInHierarchy"])'
run_script hints <<SCRIPT
until lobbyPanel 10
click playButton
click addMarblesButton
click Default1
click addToRaceButton
frames 2
dump $WORK/one.json
click startRaceButton
frames 2
dump $WORK/one-pressed.json
click addMarblesButton
click Default2
click addToRaceButton
frames 2
dump $WORK/two.json
click playScreenPanel/backButton
click marblesButton
frames 2
dump $WORK/collection.json
click deleteButton
frames 2
dump $WORK/collection-pressed.json
quit
SCRIPT
json_check "$WORK/one.json" "$shown('startRaceButtonHint') and obj('startRaceButtonHint')['text'] == 'A race needs at least two marbles'"
json_check "$WORK/one.json" "obj('startRaceButton')['tint'] != obj('addMarblesButton')['tint'] and obj('favouriteCaption')['text'] == 'Favourite: Default1'"
json_check "$WORK/one-pressed.json" "d['scene'] == 'Lobby' and not $shown('loadingImage')"
json_check "$WORK/two.json" "not $shown('startRaceButtonHint') and obj('favouriteCaption')['text'] == 'Favourite: Default2'"
json_check "$WORK/collection.json" "$shown('deleteButtonHint') and not $shown('addButtonHint')"
json_check "$WORK/collection-pressed.json" "$kids('marbleContainer') == ['Default1', 'Default2']"

# Fourteen marbles: the add button says the collection is full.
items=$(for i in $(seq 1 14); do m "M$i" '#FF0000'; if [ "$i" -lt 14 ]; then printf ','; fi; done)
prefs set-string marbles "{\"items\":[$items]}" >/dev/null
run_script full <<SCRIPT
until lobbyPanel 10
click marblesButton
frames 2
dump $WORK/full.json
click addButton
frames 2
dump $WORK/full-pressed.json
quit
SCRIPT
json_check "$WORK/full.json" "$shown('addButtonHint') and not $shown('deleteButtonHint')"
json_check "$WORK/full-pressed.json" "not $shown('marblesAddScreen')"
echo ok
