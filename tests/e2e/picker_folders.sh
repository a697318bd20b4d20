# The in-game picker opens in the pictures folder and browses like a file chooser:
# folders first, into a subfolder and back up, up to the home folder and no further; a
# link that leads out of the home folder is not offered; a photo picked two folders away
# becomes the marble's.
source "$(dirname "$0")/common.bash"
home="$WORK/home"
mkdir -p "$home/Pictures/Holidays/2025" "$home/Pictures/.thumbnails" "$home/Downloads" "$WORK/outside"
cp "$(dirname "$0")/fixtures/sunset.jpg" "$home/Pictures/Holidays/beach.jpg"
cp "$(dirname "$0")/fixtures/sunset.jpg" "$home/Downloads/saved.jpg"
cp "$(dirname "$0")/fixtures/sunset.jpg" "$home/Pictures/top.jpg"
cp "$(dirname "$0")/fixtures/sunset.jpg" "$WORK/outside/secret.jpg"
ln -s "$WORK/outside" "$home/Pictures/elsewhere"

HOME="$home" XDG_CONFIG_HOME="$home/.config" run_script browse <<'SCRIPT'
until lobbyPanel 10
click marblesButton
until marblesViewScreen 5
click addButton
click uploadImageButton
until galleryPicker 5
frames 1
dump pictures.json
click Holidays
frames 1
dump holidays.json
click galleryPickerUp
frames 1
click galleryPickerUp
frames 1
dump home.json
click Downloads
frames 1
dump downloads.json
click saved.jpg
frames 2
dump picked.json
quit
SCRIPT
json_check "$WORK/pictures.json" "$kids('galleryPickerList') == ['Holidays', 'top.jpg']"
json_check "$WORK/pictures.json" 'obj("galleryPickerFolder")["text"].endswith("/home/Pictures") and obj("galleryPickerUp")["active"]'
json_check "$WORK/holidays.json" "$kids('galleryPickerList') == ['2025', 'beach.jpg']"
json_check "$WORK/holidays.json" 'at("beach.jpg/thumbnail")["hasSprite"] and obj("galleryPickerFolder")["text"].endswith("/Pictures/Holidays")'
json_check "$WORK/home.json" "$kids('galleryPickerList') == ['Downloads', 'Pictures']"
json_check "$WORK/home.json" 'obj("galleryPickerFolder")["text"].endswith("/home") and not any(o["name"] == "galleryPickerUp" and o["active"] for o in d["objects"])'
json_check "$WORK/downloads.json" "$kids('galleryPickerList') == ['saved.jpg']"
json_check "$WORK/picked.json" 'at("marblesPanel/bigMarbleImage/ImageChild")["hasSprite"] and not any(o["name"] == "galleryPicker" for o in d["objects"])'
echo ok
