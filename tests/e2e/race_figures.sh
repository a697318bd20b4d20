# The short form of the course's figures: a few races of every roster size all end with a
# winner in time and no marble left behind, and the median winner time is in range.
# (tools/race_figures.py with its default 2,000 races is the full measure.)
source "$(dirname "$0")/common.bash"
python3 "$(dirname "$0")/../../tools/race_figures.py" --binary "$BIN" --races 26 --jobs 2 > "$WORK/figures.txt" \
  || { cat "$WORK/figures.txt" >&2; fail "the course's figures miss their goals"; }
grep -q "every race ends" "$WORK/figures.txt" || fail "no figures printed"
echo ok
