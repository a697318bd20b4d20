# Stored marble text that is not a marble document: one error line naming the key, the
# defaults are created, and the unreadable text is kept under "marbles.unreadable".
source "$(dirname "$0")/common.bash"
damaged='{"items":[{"name":"Ruby","color":'
prefs set-string marbles "$damaged"
run_script damaged <<'SCRIPT'
until lobbyPanel 5
expect-log Creating default marbles
quit
SCRIPT
grep -F "[error]" "$WORK/damaged.log" | grep -qF "marbles" || fail "no error line naming the key"
[ "$(prefs get marbles.unreadable)" = "$damaged" ] || fail "unreadable text not kept: $(prefs get marbles.unreadable 2>&1)"
prefs get marbles | grep -qF '"name":"Default1"' || fail "defaults missing"
echo ok
