# What the collection refuses through the real binary: a picked file that is missing or
# is no picture, an ad closed before its reward, an ad that did not load, a name that
# another marble already has. Each leaves the collection as it was, with one clear line.
source "$(dirname "$0")/common.bash"
printf 'not a picture at all' > "$WORK/notes.jpg"
cp "$(dirname "$0")/fixtures/sunset.jpg" "$WORK/sunset.jpg"

collection() { prefs get marbles | python3 -c 'import json, sys; print(",".join(m["name"] for m in json.load(sys.stdin)["items"]))'; }

run_script refused <<'SCRIPT'
until lobbyPanel 10
click marblesButton
until marblesViewScreen 5
click addButton
pick gone.jpg
click uploadImageButton
frames 1
expect-log Failed to load image at path: gone.jpg
pick notes.jpg
click uploadImageButton
frames 1
expect-log Cannot read the picture at notes.jpg
pick none
click uploadImageButton
frames 1
dump nopicture.json
type bigMarbleNameInputField Default2
click saveButton
frames 1
dump taken.json
type bigMarbleNameInputField Comet
pick sunset.jpg
click uploadImageButton
frames 1
ad rewarded close
click saveButton
wait 1
click showRewardedAdButton
wait 2
dump closed.json
quit
SCRIPT
json_check "$WORK/nopicture.json" 'not next(o for o in d["objects"] if o["path"].endswith("marblesPanel/bigMarbleImage/ImageChild"))["hasSprite"]'
json_check "$WORK/taken.json" 'obj("nameTakenMessage")["activeInHierarchy"] and not obj("AdScreen")["active"] and obj("marblesAddScreen")["active"]'
json_check "$WORK/taken.json" '"Default2" in obj("nameTakenMessage")["text"]'
log_has refused "The name is taken by another marble: Default2"
log_has refused "Rewarded Ad full screen content closed."
json_check "$WORK/closed.json" 'not obj("AdScreen")["active"] and obj("marblesAddScreen")["active"]'
json_check "$WORK/closed.json" 'obj("bigMarbleNameInputField")["text"] == "Comet"'
json_check "$WORK/closed.json" 'next(o for o in d["objects"] if o["path"].endswith("marblesPanel/bigMarbleImage/ImageChild"))["hasSprite"]'
[ "$(grep -c 'Loading the rewarded ad.' "$WORK/refused.log")" = 1 ] || fail "a new ad was requested after a close"
[ "$(collection)" = "Default1,Default2" ] || fail "collection: $(collection)"

run_script noad --quit-after 30 <<'SCRIPT'
ad rewarded fail-load
until lobbyPanel 10
click marblesButton
until marblesViewScreen 5
click addButton
click saveButton
wait 1
click showRewardedAdButton
frames 1
expect-log Rewarded ad failed to load an ad with error : 
expect-log Rewarded ad is not ready to be shown yet 
dump noad.json
quit
SCRIPT
json_check "$WORK/noad.json" 'obj("AdScreen")["activeInHierarchy"]'
[ "$(collection)" = "Default1,Default2" ] || fail "collection: $(collection)"

# No scripted answer: the in-game picker opens on the pictures folder, with previews.
mkdir -p "$WORK/home/Pictures"
cp "$WORK/sunset.jpg" "$WORK/home/Pictures/sunset.jpg"
cp "$WORK/notes.jpg" "$WORK/home/Pictures/broken.jpg"
printf 'text' > "$WORK/home/Pictures/readme.txt"
HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" run_script ingame <<'SCRIPT'
until lobbyPanel 10
click marblesButton
until marblesViewScreen 5
click addButton
click uploadImageButton
until galleryPicker 5
frames 2
dump picker.json
click sunset.jpg
frames 2
dump picked.json
quit
SCRIPT
json_check "$WORK/picker.json" "$kids('galleryPickerList') == ['broken.jpg', 'sunset.jpg']"
json_check "$WORK/picker.json" 'at("sunset.jpg/thumbnail")["hasSprite"] and not at("broken.jpg/thumbnail")["hasSprite"]'
json_check "$WORK/picker.json" 'obj("galleryPickerFolder")["text"].endswith("/home/Pictures")'
json_check "$WORK/picked.json" 'at("marblesPanel/bigMarbleImage/ImageChild")["hasSprite"] and not any(o["name"] == "galleryPicker" for o in d["objects"])'
echo ok
