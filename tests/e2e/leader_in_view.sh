# The marble the camera follows stays in sight over a whole seeded race: every 10 frames,
# from the cage's opening to the results, at 540 x 960 (the standings over the course's
# foot) and 1280 x 720 (beside it), the leader's disc (the lowest marble's, as
# the camera's rule has it) lies inside the view and under none of the HUD's shown panels
# (standings, clock, camera button), for a roster of fourteen, the tallest panel; and the
# same (at 540 x 960, where the panel is over the course) with the favourite's camera and
# the favourite (the marble its ring sits on), and with the overview and the leader, until
# the winner's moment takes the view.
source "$(dirname "$0")/common.bash"
colours=(E0115F 00A86B 3CB4FA FFC139 800080 FFFFFF FF8800 1E3A8A AA00AA 00CED1 888888 B22222 7CFC00 F4A460)
items=""
for i in "${!colours[@]}"; do items="$items${items:+,}$(m "M$i" "#${colours[$i]}")"; done
prefs set-string marbles "{\"items\":[$items]}"
prefs set-string racingMarbles "{\"items\":[$items]}"

check() {
  python3 - "$@" <<'PY' || fail "a followed marble went under the HUD: $*"
import glob, json, sys
prefix, window, follow = sys.argv[1], sys.argv[2], sys.argv[3]
width, height = (int(v) for v in window.split("x"))
checked = 0
for path in sorted(glob.glob(prefix + "_*.json"), key=lambda p: int(p.rsplit("_", 1)[1][:-5])):
    d = json.load(open(path))
    obj = {o["name"]: o for o in d["objects"]}
    marbles = [o for o in d["objects"] if o["tag"] == "marble"]
    # The winner's moment turns the view onto the winner, wherever the favourite is.
    if follow != "leader" and "confetti" in obj:
        break
    cx, cy, half = obj["MainCamera"]["view"]
    ppu = 1920 / (2 * half)
    if follow in ("leader", "overview"):
        m = min(marbles, key=lambda o: o["position"][1])
    else:
        ring = obj["favouriteRing"]["position"][:2]
        m = next(o for o in marbles if o["position"][:2] == ring)
    r = m["radius"] * ppu
    x = 540 + (m["position"][0] - cx) * ppu
    y = 960 - (m["position"][1] - cy) * ppu
    assert r - 0.5 <= y <= 1920 - r + 0.5, (path, m["name"], y)
    for name in ("standingsPanel", "raceClock", "cameraButton"):
        o = obj[name]
        if not o["activeInHierarchy"]:
            continue
        rx, ry, rw, rh = o["rect"]
        # The nearest point of the panel to the disc's centre.
        nx, ny = min(max(x, rx), rx + rw), min(max(y, ry), ry + rh)
        assert (nx - x) ** 2 + (ny - y) ** 2 >= (r - 0.5) ** 2, (path, m["name"], name, (x, y, r), o["rect"])
    checked += 1
assert checked >= 120, checked
PY
}

for run in 540x960:leader 540x960:favourite 540x960:overview 1280x720:leader; do
  window=${run%:*} follow=${run#*:}
    script="until lobbyPanel 10
click playButton
click startRaceButton
until countdownDisplay 30
wait 2.2"
    [ "$follow" = leader ] || script="$script
click cameraButton
expect-text cameraButton/Text Favourite cam"
    [ "$follow" != overview ] || script="$script
click cameraButton
expect-text cameraButton/Text Overview"
    for i in $(seq 1 180); do script="$script
frames 10
dump $WORK/${window}_${follow}_$i.json"; done
    run_script "view_${window}_$follow" --seed 3 --window "$window" <<<"$script
quit"
    check "$WORK/${window}_$follow" "$window" "$follow"
done
echo ok
