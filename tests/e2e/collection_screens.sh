# The three looks of the collection screen: the view screen with photo marbles, the add
# screen with the palette and a picked photo, and the ad screen. With a second argument
# the screenshots are copied into that folder (docs/screens is made this way).
source "$(dirname "$0")/common.bash"
OUT=${2:-}
cp "$(dirname "$0")/fixtures/sunset.jpg" "$WORK/sunset.jpg"
prefs set-string marbles "{\"items\":[$(m Ruby '#E0115F'),$(m Jade '#00A86B'),$(m Onyx '#353839'),$(m Amber '#FFBF00')]}" > /dev/null

run_script screens <<'SCRIPT'
until lobbyPanel 10
click marblesButton
until marblesViewScreen 5
wait 1
click addButton
type bigMarbleNameInputField Sunset
pick sunset.jpg
click uploadImageButton
click saveButton
click showRewardedAdButton
wait 2
click addButton
type bigMarbleNameInputField Lagoon
click "#00FFFF"
pick sunset.jpg
click uploadImageButton
click saveButton
click showRewardedAdButton
wait 2
click addButton
type bigMarbleNameInputField Blossom
click "#FF00FF"
pick sunset.jpg
click uploadImageButton
frames 2
screenshot marbles-add.png
click saveButton
frames 2
screenshot marbles-ad.png
click showRewardedAdButton
wait 2
click marbleContainer/Sunset
frames 2
screenshot marbles-view.png
dump view.json
quit
SCRIPT
json_check "$WORK/view.json" "$kids('marbleContainer') == ['Ruby', 'Jade', 'Onyx', 'Amber', 'Sunset', 'Lagoon', 'Blossom']"
json_check "$WORK/view.json" 'all(o["hasSprite"] for o in d["objects"] if any(o["path"].endswith("marbleContainer/" + n + "/ImageChild") for n in ("Sunset", "Lagoon", "Blossom")))'
for f in marbles-view marbles-add marbles-ad; do
  png_check "$WORK/$f.png" 540 960
  if [ -n "$OUT" ]; then cp "$WORK/$f.png" "$OUT/$f.png"; fi
done
echo ok
