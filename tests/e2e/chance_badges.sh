# The play screen's "Chance N %" badges never touch: with rosters of 2, 8 and 14 marbles,
# in a 540 x 960 and a 1280 x 720 window, each roster tile's label lies inside its badge,
# its text is drawn at full size (a text wider than its label would be drawn shrunk to
# the label's width), the badges keep apart and the labels keep at least a text's height
# apart, so that two neighbours' texts never read as one.
source "$(dirname "$0")/common.bash"
names=(Ruby Jade Onyx Amber Sky Coral Plum Mint Slate Rose Olive Teal Sand Wine)
colours=('#E0115F' '#00A86B' '#5A5F7A' '#FFBF00' '#3CB4FA' '#FF7F50' '#8E4585' '#98FF98' '#708090'
  '#FF007F' '#808000' '#008080' '#C2B280' '#722F37')
for count in 2 8 14; do
  items=""
  for ((i = 0; i < count; i++)); do items="$items${items:+,}$(m "${names[$i]}" "${colours[$i]}")"; done
  prefs set-string marbles "{\"items\":[$items]}" > /dev/null
  prefs set-string racingMarbles "{\"items\":[$items]}" > /dev/null
  for window in 540x960 1280x720; do
    # Headless frames run flat out while the estimate's races take real time: the wait is
    # long in frames, short in seconds.
    run_script "badges_${count}_$window" --seed 9 --window "$window" <<SCRIPT
until lobbyPanel 10
click playButton
until chanceLabel 1000000
frames 2
dump $WORK/badges_${count}_$window.json
quit
SCRIPT
  done
done
python3 - "$WORK" <<'PY' || fail "chance badges touch or are drawn shrunk"
import itertools, json, sys
bad = []
for count in (2, 8, 14):
    for window, scale in (("540x960", 0.5), ("1280x720", 0.375)):
        d = json.load(open(f"{sys.argv[1]}/badges_{count}_{window}.json"))
        shown = [o for o in d["objects"] if o["activeInHierarchy"]]
        badges = {o["path"]: o["rect"] for o in shown if o["name"] == "chanceBadge"}
        labels = {o["path"]: o for o in shown if o["name"] == "chanceLabel"}
        where = f"{count} marbles at {window}"
        if len(badges) != count or len(labels) != count:
            bad.append(f"{where}: {len(badges)} badges, {len(labels)} labels")
        # The gap on screen between two rectangles: where one ends before the other begins.
        def gap(ra, rb):
            return max(rb[0] - (ra[0] + ra[2]), ra[0] - (rb[0] + rb[2]), rb[1] - (ra[1] + ra[3]),
                       ra[1] - (rb[1] + rb[3])) * scale
        for (a, ra), (b, rb) in itertools.combinations(badges.items(), 2):
            if gap(ra, rb) < 2: bad.append(f"{where}: badges {a} and {b} are {gap(ra, rb):.1f} px apart")
        for (a, la), (b, lb) in itertools.combinations(labels.items(), 2):
            if gap(la["rect"], lb["rect"]) < la["screenPx"]:
                bad.append(f"{where}: labels {a} and {b} are {gap(la['rect'], lb['rect']):.1f} px apart")
        for path, o in labels.items():
            x, y, w, h = o["rect"]
            bx, by, bw, bh = badges.get(path.rsplit("/", 1)[0], (0, 0, 0, 0))
            if x < bx or y < by or x + w > bx + bw or y + h > by + bh:
                bad.append(f"{where}: {path} leaves its badge")
            if o["screenPx"] < 34 * scale - 0.01:
                bad.append(f"{where}: {o['text']!r} drawn at {o['screenPx']:.2f} px")
for b in bad: print(b, file=sys.stderr)
sys.exit(1 if bad else 0)
PY
echo ok
