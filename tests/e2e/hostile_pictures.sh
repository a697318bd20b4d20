# A picture shaped to pass the header check as a small JPEG while a format-guessing
# decoder takes it for a huge SVG: stored with a marble, it must not stop the game from
# starting or showing that marble; picked from the gallery, it is refused with its line.
source "$(dirname "$0")/common.bash"
# The bytes: SOI, a TEM marker, a comment holding the SVG element, a 64 x 64 frame
# header, a scan of four bytes, EOI (as the codec's unit test builds them). At 4000 a
# side the guessing decoder accepted a picture far bigger than its header; at 30000 it
# crashed.
svg_in_jpeg() {
python3 - "$1" "$2" <<'PY'
import sys
side = sys.argv[2]
svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s">'
       '<rect width="100%%" height="100%%" fill="red"/></svg>' % (side, side)).encode()
comment = svg.ljust(0x0101 - 2, b" ")
data = (b"\xff\xd8\xff\x01\xff\xfe\x01\x01" + comment
        + bytes([0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x40, 0x00, 0x40, 0x01, 0x01, 0x11, 0x00])
        + bytes([0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00, 0x12, 0x34, 0x56, 0x78, 0xFF, 0xD9]))
open(sys.argv[1], "wb").write(data)
PY
}
svg_in_jpeg "$WORK/stored.jpg" 4000
svg_in_jpeg "$WORK/hostile.jpg" 30000
picture=$(base64 -w0 "$WORK/stored.jpg")
prefs set-string marbles "{\"items\":[{\"selectedBorder\":null,\"name\":\"Trap\",\"color\":\"#FF0000\",\"imageBase64\":\"$picture\"},$(m Plain '#00FF00')]}"

run_script stored --quit-after 60 <<'SCRIPT'
until lobbyPanel 10
click playButton
click addMarblesButton
dump pool.json
quit
SCRIPT
json_check "$WORK/pool.json" "$kids('addMarbleContainer') == ['Trap', 'Plain']"
json_check "$WORK/pool.json" 'not next(o for o in d["objects"] if o["path"].endswith("addMarbleContainer/Trap/ImageChild"))["hasSprite"]'

run_script picked --quit-after 60 <<'SCRIPT'
until lobbyPanel 10
click marblesButton
until marblesViewScreen 5
click addButton
pick hostile.jpg
click uploadImageButton
frames 1
expect-log Cannot read the picture at hostile.jpg
dump picked.json
quit
SCRIPT
json_check "$WORK/picked.json" 'not next(o for o in d["objects"] if o["path"].endswith("marblesPanel/bigMarbleImage/ImageChild"))["hasSprite"]'
echo ok
