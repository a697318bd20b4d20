# Shared by the end-to-end scripts: each is run as `bash script.sh path/to/marble-race`
# from this folder. Sourced, not run.
set -euo pipefail
BIN=$(realpath "$1")
WORK=$(mktemp -d)
DATA="$WORK/data"
mkdir -p "$DATA"
trap 'rm -rf "$WORK"' EXIT
export SDL_AUDIODRIVER=dummy
[ -n "${E2E_WINDOW:-}" ] || export SDL_VIDEODRIVER=dummy

fail() { echo "FAIL: $*" >&2; exit 1; }

# run_script NAME <<'SCRIPT' ... SCRIPT: runs the game headless with the script from
# stdin; the log goes to $WORK/NAME.log. Fails the test unless the run exits 0.
run_script() {
  local name=$1; shift
  cat > "$WORK/$name.script"
  local status=0
  # E2E_WINDOW=1 runs in a real window (on the display there is, e.g. under xvfb-run).
  local mode=(--headless)
  [ -n "${E2E_WINDOW:-}" ] && mode=()
  (cd "$WORK" && "$BIN" "${mode[@]}" --data-dir "$DATA" --log "$WORK/$name.log" --script "$WORK/$name.script" "$@") \
    > "$WORK/$name.out" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    cat "$WORK/$name.out" >&2
    fail "$name exited with status $status"
  fi
}

prefs() { "$BIN" prefs --data-dir "$DATA" "$@"; }

# json_check FILE PYTHON-EXPRESSION: the expression, with `d` bound to the parsed file,
# must be true.
json_check() {
  python3 - "$1" "$2" <<'PY' || fail "check failed on $1: $2"
import json, sys
d = json.load(open(sys.argv[1]))
def obj(name):
    return next(o for o in d["objects"] if o["name"] == name)
# The object whose path ends in `suffix` ("panel/name"), for names that several screens use.
def at(suffix):
    return next(o for o in d["objects"] if o["path"].endswith("/" + suffix))
sys.exit(0 if eval(sys.argv[2]) else 1)
PY
}

log_has() { grep -qF -- "$2" "$WORK/$1.log" || fail "log $1 lacks: $2"; }

# png_check FILE WIDTH HEIGHT: FILE is a PNG of that size whose pixels are not all one
# colour (a drawn screen, not a blank one).
png_check() {
  python3 - "$1" "$2" "$3" <<'PY' || fail "$1 is not a drawn ${2}x${3} PNG"
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n"
pos, idat, ihdr = 8, b"", None
while pos < len(data):
    length, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + length]
    if kind == b"IHDR": ihdr = struct.unpack(">IIBBBBB", body)
    if kind == b"IDAT": idat += body
    pos += 12 + length
w, h, depth, colour = ihdr[0], ihdr[1], ihdr[2], ihdr[3]
assert (w, h) == (int(sys.argv[2]), int(sys.argv[3])), (w, h)
raw = zlib.decompress(idat)
channels = {2: 3, 6: 4}[colour]
stride = w * channels + 1
# Distinct pixels of the unfiltered first bytes of rows are enough to tell blank from drawn.
rows = [raw[y * stride + 1:(y + 1) * stride] for y in range(0, h, max(1, h // 64))]
assert len(set(rows)) > 4, "blank"
PY
}

# Script lines that take a new player from the lobby's main panel to a started race with
# both default marbles in the roster.
START_RACE_WITH_DEFAULTS='click playButton
click addMarblesButton
click Default1
click Default2
click addToRaceButton
click startRaceButton'

# For json_check: the names of the active direct children of the container named c.
kids='(lambda c: [o["name"] for o in d["objects"] if o["active"] and o["path"].rsplit("/", 1)[0].endswith("/" + c)])'

# One stored marble element with no picture: m NAME COLOUR.
m() { printf '{"selectedBorder":null,"name":"%s","color":"%s","imageBase64":""}' "$1" "$2"; }

# photo_marbles FILE [NAME COLOUR PHOTO]...: writes a stored collection of these marbles to
# FILE; PHOTO is one of three 96 x 96 pictures (0, 1 or 2), or - for a marble in colour
# only.
photo_marbles() {
  python3 - "$@" <<'PY'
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
args = sys.argv[2:]
assert len(args) % 3 == 0, "photo_marbles takes NAME COLOUR PHOTO triples"
items = [{"selectedBorder": None, "name": n, "color": c,
          "imageBase64": "" if p == "-" else base64.b64encode(photos[int(p)]).decode()}
         for n, c, p in zip(args[0::3], args[1::3], args[2::3])]
json.dump({"items": items}, open(sys.argv[1], "w"))
PY
}

# add_photo_marble NAME [COLOUR]: the script lines that add a marble of that name (and
# colour) with the picture sunset.jpg from the marbles screen of the lobby, paid for by
# the rewarded ad.
add_photo_marble() {
  printf '%s\n' "click marblesButton" "until marblesViewScreen 5" "click addButton" "type bigMarbleNameInputField $1"
  if [ -n "${2:-}" ]; then printf 'click "%s"\n' "$2"; fi
  printf '%s\n' "pick sunset.jpg" "click uploadImageButton" "frames 2" "click saveButton" \
    "until showRewardedAdButton 5" "wait 1" "click showRewardedAdButton" "wait 2"
}
