# Shared by the end-to-end scripts: each is run as `bash script.sh path/to/marble-race`
# from this folder. Sourced, not run.
set -euo pipefail
BIN=$(realpath "$1")
WORK=$(mktemp -d)
DATA="$WORK/data"
mkdir -p "$DATA"
trap 'rm -rf "$WORK"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

fail() { echo "FAIL: $*" >&2; exit 1; }

# run_script NAME <<'SCRIPT' ... SCRIPT: runs the game headless with the script from
# stdin; the log goes to $WORK/NAME.log. Fails the test unless the run exits 0.
run_script() {
  local name=$1; shift
  cat > "$WORK/$name.script"
  local status=0
  (cd "$WORK" && "$BIN" --headless --data-dir "$DATA" --log "$WORK/$name.log" --script "$WORK/$name.script" "$@") \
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
sys.exit(0 if eval(sys.argv[2]) else 1)
PY
}

log_has() { grep -qF -- "$2" "$WORK/$1.log" || fail "log $1 lacks: $2"; }
