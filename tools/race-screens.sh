#!/usr/bin/env bash
# Draws docs/screens/race-*.png: three parts of marble-run during one race of eight
# marbles (seed 21), headless: the peg field and the fans, the split with the gravity pads,
# and the boost ramp; and docs/screens/course-NAME.png: every course of assets/courses and
# the random course random:21 (course-random-21.png) mid-race, the same eight marbles and
# seed, 15 game seconds after the countdown began; and docs/screens/race-foundry-trapdoors.png:
# foundry's trapdoors in the same race.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bin="$here/build/marble-race"
out="$here/docs/screens"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
items=""
for pair in Red:#FF0000 Blue:#0000FF Green:#008000 Yellow:#FFFF00 Purple:#800080 Orange:#FFA500 Pink:#FFC0CB \
  Cyan:#00FFFF; do
  items+="${items:+,}{\"selectedBorder\":null,\"name\":\"${pair%%:*}\",\"color\":\"${pair#*:}\",\"imageBase64\":\"\"}"
done
for key in marbles racingMarbles; do
  "$bin" prefs --data-dir "$work/data" set-string "$key" "{\"items\":[$items]}" > /dev/null
done
cat > "$work/race.script" <<SCRIPT
until lobbyPanel 10
click playButton
click startRaceButton
until countdownDisplay 30
wait 4.2
screenshot $out/race-pegs-fans.png
wait 9.8
screenshot $out/race-gravity-pads.png
# The whole ramp in view, after the standings rows of Red and Orange have changed places.
wait 3.2
screenshot $out/race-boost-ramp.png
quit
SCRIPT
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$bin" --headless --seed 21 --data-dir "$work/data" \
  --script "$work/race.script" > "$work/log" 2>&1 || { cat "$work/log" >&2; exit 1; }
for course in $(cd "$here/assets/courses" && ls *.json | sed 's/\.json$//') random:21; do
  "$bin" prefs --data-dir "$work/data" set-string SelectedCourse "$course" > /dev/null
  cat > "$work/course.script" <<SCRIPT
until lobbyPanel 10
click playButton
click startRaceButton
until countdownDisplay 30
wait 15
screenshot $out/course-${course/:/-}.png
quit
SCRIPT
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$bin" --headless --seed 21 --data-dir "$work/data" \
    --script "$work/course.script" > "$work/log" 2>&1 || { cat "$work/log" >&2; exit 1; }
done
# foundry's floor of trapdoors, one open.
"$bin" prefs --data-dir "$work/data" set-string SelectedCourse foundry > /dev/null
cat > "$work/doors.script" <<SCRIPT
until lobbyPanel 10
click playButton
click startRaceButton
until countdownDisplay 30
wait 17.4
screenshot $out/race-foundry-trapdoors.png
quit
SCRIPT
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$bin" --headless --seed 21 --data-dir "$work/data" \
  --script "$work/doors.script" > "$work/log" 2>&1 || { cat "$work/log" >&2; exit 1; }
echo "Race screenshots written to $out"
