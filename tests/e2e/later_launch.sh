# A returning player: the stored collection is kept as it is and its first marble logged.
source "$(dirname "$0")/common.bash"
stored='{"items":[{"selectedBorder":null,"name":"Ruby","color":"#E0115F","imageBase64":""},{"selectedBorder":null,"name":"Jade","color":"#00A86B","imageBase64":""}]}'
prefs set-string marbles "$stored"
run_script later <<'SCRIPT'
until lobbyPanel 5
expect-log Loading marbles 1 Ruby #E0115F
quit
SCRIPT
if grep -qF "Creating default marbles" "$WORK/later.log"; then fail "defaults created over a collection"; fi
[ "$(prefs get marbles)" = "$stored" ] || fail "collection changed: $(prefs get marbles)"
echo ok
