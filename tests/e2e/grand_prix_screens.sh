# A Grand Prix of eight marbles: the standings after its second race and the podium after
# its last, each once every marble is through. With a second argument the screenshots are
# copied into that folder (docs/screens is made this way). Also the standings in a landscape
# window, with no line of the course beside the board.
source "$(dirname "$0")/common.bash"
OUT=${2:-}
eight="$(m Ruby '#E0115F'),$(m Jade '#00A86B'),$(m Onyx '#5A5F7A'),$(m Amber '#FFBF00'),$(m Sky '#3CB4FA')"
eight="$eight,$(m Coral '#FF7F50'),$(m Plum '#8E4585'),$(m Mint '#98FF98')"
prefs set-string marbles "{\"items\":[$eight]}" > /dev/null
prefs set-string racingMarbles "{\"items\":[$eight]}" > /dev/null
prefs set-string LikedMarble Amber > /dev/null
race='until countdownDisplay 30
until continueButton 150
wait 30
click continueButton
until grandPrixStandings 5
frames 2'
run_script screens --seed 12 <<SCRIPT
until lobbyPanel 10
click playButton
click grandPrixButton
$race
click nextRaceButton
$race
screenshot $WORK/grand-prix-standings.png
click nextRaceButton
$race
screenshot $WORK/grand-prix-podium.png
quit
SCRIPT
# In a landscape window the race's column stands aside for the standings panel, at an
# edge between two pixels: the board drawn over the column leaves no line of the course
# showing beside it (every pixel between the table and the window's right edge is the
# board's own colour, row by row).
prefs set-string racingMarbles "{\"items\":[$(m Ruby '#E0115F'),$(m Jade '#00A86B'),$(m Sky '#3CB4FA'),$(m Sun '#FFC139')]}" > /dev/null
run_script wide --seed 12 --window 1280x720 <<SCRIPT
until lobbyPanel 10
click playButton
click grandPrixButton
$race
screenshot $WORK/grand-prix-wide.png
quit
SCRIPT
python3 - "$WORK/grand-prix-wide.png" <<'PY' || fail "a line of the course shows beside the Grand Prix board"
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
pos, idat = 8, b""
while pos < len(data):
    length, kind = struct.unpack(">I4s", data[pos:pos + 8])
    if kind == b"IHDR": w, h, _, colour = struct.unpack(">IIBB", data[pos + 8:pos + 18])
    if kind == b"IDAT": idat += data[pos + 8:pos + 8 + length]
    pos += 12 + length
n = {2: 3, 6: 4}[colour]
raw, rows, prev = zlib.decompress(idat), [], bytearray(w * n)
for y in range(h):
    kind, line = raw[y * (w * n + 1)], bytearray(raw[y * (w * n + 1) + 1:(y + 1) * (w * n + 1)])
    for i in range(len(line)):
        a, b, c = line[i - n] if i >= n else 0, prev[i], prev[i - n] if i >= n else 0
        p = a + b - c
        pred = (0, a, b, (a + b) // 2, a if abs(p - a) <= min(abs(p - b), abs(p - c)) else b if abs(p - b) <= abs(p - c) else c)[kind]
        line[i] = (line[i] + pred) & 255
    rows.append(bytes(line)); prev = line
# Right of the table (which ends at x 680 of 1280) nothing is drawn but the board's colour.
for y in range(h):
    px = [rows[y][x * n:x * n + 3] for x in range(690, w)]
    assert len(set(px)) == 1, (y, sorted(set(px)))
PY
for shot in grand-prix-standings grand-prix-podium; do
  png_check "$WORK/$shot.png" 540 960
  [ -z "$OUT" ] || cp "$WORK/$shot.png" "$OUT/$shot.png"
done
echo ok
