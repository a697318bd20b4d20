# `simulate --chances`: each marble's wins over the estimate's own races, the same for the
# same roster, favourite, course and next seed, refused for a Grand Prix.
source "$(dirname "$0")/common.bash"
doc="{\"items\":[$(m Ruby '#FF0000'),$(m Jade '#00FF00'),$(m Onyx '#202020')]}"
prefs set-string marbles "$doc" > /dev/null
prefs set-string racingMarbles "$doc" > /dev/null
prefs set-string LikedMarble Jade > /dev/null
sim() { "$BIN" simulate --data-dir "$DATA" "$@"; }
sim --chances --races 6 --seed 9 --roster Ruby,Onyx > "$WORK/a.json"
sim --chances --races 6 --seed 9 --roster Ruby,Onyx > "$WORK/b.json"
cmp -s "$WORK/a.json" "$WORK/b.json" || fail "two estimates of the same roster differ"
python3 - "$WORK/a.json" <<'PY' || fail "the estimate is not what was asked: $(cat "$WORK/a.json")"
import json, sys
d = json.load(open(sys.argv[1]))
assert list(d) == ["chances", "races"] and d["races"] == 6, d
assert [c["name"] for c in d["chances"]] == ["Ruby", "Onyx"], d
assert sum(c["wins"] for c in d["chances"]) <= 6
for c in d["chances"]:
    assert abs(c["share"] - c["wins"] / 6) < 0.001, c
PY
# Another favourite is another estimate; the stored roster without --roster.
sim --chances --races 4 --favourite none > "$WORK/c.json"
python3 -c "import json,sys; d=json.load(open(sys.argv[1])); assert [c['name'] for c in d['chances']] == ['Ruby','Jade','Onyx'] and d['races'] == 4" "$WORK/c.json" \
  || fail "the stored roster was not estimated"
status=0
sim --chances --grand-prix 3 > /dev/null 2> "$WORK/gp.err" || status=$?
[ "$status" -eq 2 ] && grep -q "not a Grand Prix" "$WORK/gp.err" || fail "--chances with --grand-prix was not refused ($status)"
echo ok
