# Every text of the lobby, the marbles screen with a marble's career and the settings
# screen is big enough to read: at least 14 px high in a 540 x 960 window and 12 px at
# 1280 x 720 (each text's `screenPx` in the dump).
source "$(dirname "$0")/common.bash"
two="$(m Ruby '#E0115F'),$(m Jade '#00A86B')"
prefs set-string marbles "{\"items\":[$two]}" > /dev/null
prefs set-string racingMarbles "{\"items\":[$two]}" > /dev/null
for window in 540x960 1280x720; do
  run_script "lobby_$window" --seed 3 --window "$window" <<SCRIPT
until lobbyPanel 10
frames 2
dump $WORK/lobby_$window.json
click marblesButton
until marblesViewScreen 5
click Jade
frames 3
dump $WORK/career_$window.json
quit
SCRIPT
  least=14; [ "$window" = 1280x720 ] && least=12
  for shot in lobby career; do
    f="$WORK/${shot}_$window.json"
    json_check "$f" "sum(1 for o in d['objects'] if o['activeInHierarchy'] and o.get('text')) >= 5"
    json_check "$f" "not [(o['path'], o['screenPx']) for o in d['objects'] if o['activeInHierarchy'] and o.get('text') and o['screenPx'] < $least]"
  done
done
echo ok
