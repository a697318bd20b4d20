# The data folder fills up during play, and later is made read-only while the game runs:
# each failed save writes one error line, the game goes on with the values in memory,
# the next save after room comes back writes them, and nothing stored before is damaged.
# A small tmpfs holds the data folder; where it cannot be mounted (no root), a file size
# limit on the game stands in for the full disk.
source "$(dirname "$0")/common.bash"
cp "$(dirname "$0")/fixtures/sunset.jpg" "$WORK/sunset.jpg"
SMALL="$WORK/small"
mkdir -p "$SMALL"
limit=""
if [ "$(id -u)" -eq 0 ] && mount -t tmpfs -o size=320k tmpfs "$SMALL" 2>/dev/null; then
  trap 'umount "$SMALL" 2>/dev/null; rm -rf "$WORK"' EXIT
else
  echo "no tmpfs can be mounted here: a file size limit stands in for the full disk"
  limit=yes
fi
DATA="$SMALL/data"
mkdir -p "$DATA"
collection="{\"items\":[$(m Ruby '#E0115F'),$(m Jade '#00A86B'),$(m Onyx '#353839')]}"
prefs set-string marbles "$collection" >/dev/null
prefs set-string racingMarbles "{\"items\":[$(m Ruby '#E0115F'),$(m Jade '#00A86B')]}" >/dev/null
prefs set-float MusicVolume 0.5 >/dev/null
prefs set-float SfxVolume 0.5 >/dev/null
prefs list > "$WORK/before.json"

# The journey: a photo marble saved through the rewarded ad (too large for the room
# left), frames during which the harness makes room, then a roster selection, whose save
# writes what the failed one kept.
cat > "$WORK/play.script" <<SCRIPT
until lobbyPanel 10
dump $WORK/lobby.json
$(add_photo_marble Sunny '#FFFF00')
dump $WORK/kept.json
frames 6000
click marblesPanel/backButton
click playButton
until racingMarblesView 5
click racingMarblesContainer/Jade
frames 1
click racingMarblesContainer/Ruby
frames 1
dump $WORK/after.json
quit
SCRIPT

# play MODE: runs the script; MODE full: fills the disk once the lobby is up and makes
# room again at the first failed save; MODE readonly: makes the data folder read-only
# once the lobby is up (the game runs as an unprivileged player, whom it binds).
play() {
  python3 - "$1" "$BIN" "$DATA" "$SMALL" "$WORK" "$limit" <<'PY' || { grep -E "script line|error" "$WORK/$1.out" | tail -3 >&2; fail "$1: the run failed"; }
import os, signal, subprocess, sys, time
mode, binary, data, small, work, limit = sys.argv[1:]
log = os.path.join(work, mode + ".log")
cmd = [binary, "--headless", "--data-dir", data, "--log", log, "--script", os.path.join(work, "play.script")]
pre = None
if mode == "readonly" and os.getuid() == 0:
    cmd = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"] + cmd
if mode == "full" and limit:
    # No more than the store holds now plus a little: a larger write fails with EFBIG.
    size = os.path.getsize(os.path.join(data, "preferences.sqlite3"))
    def pre():
        import resource
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (size + 64 * 1024, resource.RLIM_INFINITY))
proc = subprocess.Popen(cmd, cwd=work, stdout=open(os.path.join(work, mode + ".out"), "w"),
                        stderr=subprocess.STDOUT, preexec_fn=pre)
filler = os.path.join(small, "filler")
stage = 0
deadline = time.monotonic() + 120
while proc.poll() is None and time.monotonic() < deadline:
    if stage == 0 and os.path.exists(os.path.join(work, "lobby.json")):
        proc.send_signal(signal.SIGSTOP)
        if mode in ("full", "stay") and not limit:
            # Leave room for the small saves of a selection, not for a photo.
            with open(filler, "wb", buffering=0) as f:
                try:
                    while True:
                        f.write(b"\0" * 4096)
                        f.flush()
                except OSError:
                    pass
            st = os.statvfs(small)
            free = st.f_bavail * st.f_frsize
            with open(filler, "r+b") as f:
                if mode == "full":
                    f.truncate(max(0, os.path.getsize(filler) - max(0, 48 * 1024 - free)))
        elif mode == "readonly":
            os.chmod(data, 0o555)
        proc.send_signal(signal.SIGCONT)
        stage = 1
    if stage == 1 and mode == "full" and os.path.exists(log) and "Cannot save preferences" in open(log).read():
        proc.send_signal(signal.SIGSTOP)
        if os.path.exists(filler):
            os.remove(filler)
        proc.send_signal(signal.SIGCONT)
        stage = 2
    time.sleep(0.001)
if proc.poll() is None:
    proc.kill()
sys.exit(0 if proc.wait() == 0 else 1)
PY
}

# stored KEY EXPR: the expression, with `items` the list stored under KEY, is true.
stored() {
  local text
  text=$(prefs get "$1") || fail "the store does not open or lacks $1"
  python3 - "$text" "$2" <<'PY' || fail "stored $1 fails $2: ${text:0:200}"
import json, sys
items = json.loads(sys.argv[1])["items"]
names = [m["name"] for m in items]
one = lambda n: next(m for m in items if m["name"] == n)
sys.exit(0 if eval(sys.argv[2]) else 1)
PY
}

# 1. A full disk: the photo save fails with one line, the game keeps the marble and goes
#    on, and the selection's save once there is room writes it with the photo.
play full
errors=$(grep -c "\[error\] Cannot save preferences to $DATA/preferences.sqlite3: " "$WORK/full.log" || true)
[ "$errors" -ge 1 ] || fail "full: no failed save was reported"
grep "\[error\] Cannot save preferences" "$WORK/full.log" | grep -qv "full\|I/O\|too large" \
  && fail "full: a failed save does not say why: $(grep 'Cannot save' "$WORK/full.log" | head -1)"
json_check "$WORK/kept.json" "$kids('marbleContainer') == ['Ruby', 'Jade', 'Onyx', 'Sunny']"
json_check "$WORK/after.json" "obj('bigMarbleImage')['active'] and d['scene'] == 'Lobby'"
if [ -z "$limit" ]; then
  stored marbles 'names == ["Ruby", "Jade", "Onyx", "Sunny"] and len(one("Sunny")["imageBase64"]) > 1000'
  [ "$(prefs get LikedMarble)" = "Ruby" ] || fail "full: the favourite was not saved after room came back"
else
  # Under a file size limit no room comes back: what was stored before is all there.
  stored marbles 'names == ["Ruby", "Jade", "Onyx"]'
fi

# 2. The disk fills up during play and stays full: every save fails with its own line, the
#    game finishes the journey, and the store holds exactly what it held before.
if [ -z "$limit" ]; then
  rm -f "$WORK/lobby.json"
  prefs list > "$WORK/before-full.json"
  sed -i 's/Sunny/Sunny2/' "$WORK/play.script"
  play stay
  failed=$(grep -c "\[error\] Cannot save preferences" "$WORK/stay.log" || true)
  [ "$failed" -ge 2 ] || fail "stay: $failed failed saves reported, expected one line for each save"
  rm -f "$SMALL/filler"
  prefs list > "$WORK/after-full.json"
  cmp -s "$WORK/before-full.json" "$WORK/after-full.json" || fail "stay: the store changed on a full disk"
fi

# 3. The data folder is made read-only while the game runs: the game goes on; whatever
#    the saves report, the store opens afterwards, keeps every marble stored before and
#    holds each key whole.
if [ "$(id -u)" -eq 0 ]; then chown -R 65534:65534 "$DATA"; chmod 0777 "$WORK"; fi
rm -f "$WORK/lobby.json" "$WORK/kept.json" "$WORK/after.json"
sed -i 's/Sunny2/Sunset/' "$WORK/play.script"
prefs list > "$WORK/before-ro.json"
play readonly
chmod 0755 "$DATA"
stored marbles 'names[:3] == ["Ruby", "Jade", "Onyx"] and all(m["imageBase64"] == "" or len(m["imageBase64"]) > 1000 for m in items)'
stored racingMarbles 'set(names) <= {"Ruby", "Jade", "Onyx", "Sunny", "Sunset"}'
echo ok
