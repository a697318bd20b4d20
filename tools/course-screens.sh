#!/usr/bin/env bash
# Draws docs/screens/course-NAME.png: every course of assets/courses mid-race, eight
# marbles (seed 21), headless, 12 game seconds after the cage opens.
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
for file in "$here"/assets/courses/*.json; do
  course=$(basename "$file" .json)
  "$bin" prefs --data-dir "$work/data" set-string SelectedCourse "$course" > /dev/null
  cat > "$work/race.script" <<SCRIPT
until lobbyPanel 10
click playButton
click startRaceButton
until countdownDisplay 30
wait 15
screenshot $out/course-$course.png
quit
SCRIPT
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$bin" --headless --seed 21 --data-dir "$work/data" \
    --script "$work/race.script" > "$work/log" 2>&1 || { cat "$work/log" >&2; exit 1; }
done
echo "Course screenshots written to $out"
