# The finish as a show at 540 x 960 and 1280 x 720: the winner's moment (the camera closed
# in, confetti), the podium and the results board, of one race of six marbles, three of
# them photo marbles. Checks that each screen is drawn; with a second argument (a folder)
# it also keeps the pictures there.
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
names = [("Ruby", "#FFFFFF", 0), ("Sky", "#3CB4FA", None), ("Mint", "#FFFFFF", 1),
         ("Sun", "#FFC139", None), ("Plum", "#FFFFFF", 2), ("Snow", "#E0E0E0", None)]
items = [{"selectedBorder": None, "name": n, "color": c,
          "imageBase64": "" if p is None else base64.b64encode(photos[p]).decode()} for n, c, p in names]
json.dump({"items": items}, open(sys.argv[1], "w"))
PY
prefs set-string marbles --file "$WORK/marbles.json"
prefs set-string racingMarbles --file "$WORK/marbles.json"
prefs set-string LikedMarble Sun
for window in 540x960 1280x720; do
  run_script "finish_$window" --seed 4 --window "$window" <<SCRIPT
until lobbyPanel 10
click playButton
click startRaceButton
until confetti 150
wait 0.4
screenshot $WORK/finish-moment-$window.png
until podium 10
wait 0.6
screenshot $WORK/finish-podium-$window.png
until resultsBoard 10
wait 0.5
screenshot $WORK/finish-results-$window.png
quit
SCRIPT
  for shot in finish-moment finish-podium finish-results; do
    png_check "$WORK/$shot-$window.png" "${window%x*}" "${window#*x}"
    [ -z "$OUT" ] || cp "$WORK/$shot-$window.png" "$OUT/$shot-$window.png"
  done
done
echo ok
