# Killed at any moment of the journey (start-up, a photo marble saved through the rewarded
# ad, roster changes, a race, continue, the race watched again from the history), the store
# keeps every saved value whole, the history holds each race and each replay once, and the
# next start shows the collection: 100 kills here; `tools/kill_harness.py --kills 1000`
# is the long form.
source "$(dirname "$0")/common.bash"
here=$(cd "$(dirname "$0")" && pwd)
python3 "$here/../../tools/kill_harness.py" "$BIN" "$here/fixtures/sunset.jpg" --kills 100 --work "$WORK/kills" \
  > "$WORK/kills.out" 2>&1 || { grep -E "FAIL|kill harness" "$WORK/kills.out" >&2; fail "the kill harness found a fault"; }
grep "kill harness:" "$WORK/kills.out" | tail -1
echo ok
