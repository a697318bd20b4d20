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
