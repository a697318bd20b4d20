# A player who deleted every marble: an empty stored list brings the two defaults back.
source "$(dirname "$0")/common.bash"
prefs set-string marbles '{"items":[]}'
run_script empty <<'SCRIPT'
until lobbyPanel 5
expect-log Creating default marbles
quit
SCRIPT
prefs get marbles | grep -qF '"name":"Default1"' || fail "defaults missing: $(prefs get marbles)"
prefs get marbles | grep -qF '"name":"Default2"' || fail "defaults missing: $(prefs get marbles)"
echo ok
