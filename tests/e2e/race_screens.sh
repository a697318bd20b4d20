# The race screens: six marbles, three of them photo marbles, in the cage during the
# countdown, in motion down the course, and the winner banner. Checks that each screen is
# drawn; with a second argument (a folder) it also keeps the pictures there.
source "$(dirname "$0")/common.bash"
OUT=${2:-}
python3 - "$WORK/marbles.json" <<'PY'
import base64, json, struct, sys, zlib
def png(w, h, pixel):
    raw = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(w)) for y in range(h))
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
photos = [
    png(96, 96, lambda x, y: (255 - 2 * y, 120 + x, 60)),
    png(96, 96, lambda x, y: ((x // 12 + y // 12) % 2 * 200 + 40, 90, 200)),
    png(96, 96, lambda x, y: (40, 140 + (x * y) % 100, 255 - x)),
]
names = [("Ruby", "#FF0000", 0), ("Sky", "#3CB4FA", None), ("Mint", "#4CCC78", 1),
         ("Sun", "#FFC139", None), ("Plum", "#800080", 2), ("Snow", "#FFFFFF", None)]
items = [{"selectedBorder": None, "name": n, "color": c,
          "imageBase64": "" if p is None else base64.b64encode(photos[p]).decode()} for n, c, p in names]
json.dump({"items": items}, open(sys.argv[1], "w"))
PY
prefs set-string marbles --file "$WORK/marbles.json"
prefs set-string racingMarbles --file "$WORK/marbles.json"
prefs set-string LikedMarble Sun
run_script screens --seed 4 <<SCRIPT
until lobbyPanel 10
click playButton
click startRaceButton
until countdownDisplay 30
frames 20
screenshot $WORK/race-countdown.png
wait 6
screenshot $WORK/race-motion.png
until continueButton 90
screenshot $WORK/race-winner.png
quit
SCRIPT
for shot in race-countdown race-motion race-winner; do
  png_check "$WORK/$shot.png" 540 960
  [ -z "$OUT" ] || cp "$WORK/$shot.png" "$OUT/$shot.png"
done
echo ok
