# A picture file dropped on the window while the add screen is open becomes the marble's
# photo, through the picker's checks; anything else dropped, or a drop elsewhere, changes
# nothing. The in-game picker's empty page names the folder it reads and how to add one.
source "$(dirname "$0")/common.bash"
home="$WORK/home"
mkdir -p "$home/Pictures"
cp "$(dirname "$0")/fixtures/sunset.jpg" "$WORK/sunset.jpg"
echo "not a picture" > "$WORK/notes.txt"
cp "$WORK/notes.txt" "$WORK/fake.jpg"
photo='at("marblesPanel/bigMarbleImage/ImageChild")["hasSprite"]'
HOME="$home" XDG_CONFIG_HOME="$home/.config" run_script drop <<SCRIPT
until lobbyPanel 10
click marblesButton
until marblesViewScreen 5
drop sunset.jpg
frames 2
dump $WORK/view.json
click addButton
click uploadImageButton
until galleryPicker 5
frames 1
dump $WORK/empty.json
back
frames 1
drop notes.txt
drop fake.jpg
frames 2
dump $WORK/refused.json
drop sunset.jpg
frames 2
dump $WORK/dropped.json
click saveButton
until showRewardedAdButton 5
wait 1
click showRewardedAdButton
wait 2
quit
SCRIPT
json_check "$WORK/view.json" "not $photo"
json_check "$WORK/empty.json" "'No pictures yet in $home/Pictures.' in obj('galleryPickerEmpty')['text'] and 'drop a picture file on the window' in obj('galleryPickerEmpty')['text']"
json_check "$WORK/refused.json" "not $photo and obj('marblesAddScreen')['activeInHierarchy']"
json_check "$WORK/dropped.json" "$photo"
log_has drop "A picture dropped away from the add screen is not used: sunset.jpg"
log_has drop "The dropped file is not a picture: notes.txt"
prefs get marbles | python3 -c 'import json,sys; m=json.load(sys.stdin)["items"]; sys.exit(not (len(m) == 3 and len(m[2]["imageBase64"]) > 1000))' ||
  fail "the dropped photo was not saved"
echo ok
