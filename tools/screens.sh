#!/usr/bin/env bash
# Regenerates the screenshots under docs/screens/ from a fresh data folder, headless.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bin="$here/build/marble-race"
out="$here/docs/screens"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
cat > "$work/screens.script" <<SCRIPT
wait 1.2
screenshot $out/splash.png
until lobbyPanel 10
frames 30
screenshot $out/lobby.png
click settingsButton
frames 10
screenshot $out/settings.png
click lobbyButton
click playButton
click addMarblesButton
click Default1
click Default2
click addToRaceButton
click startRaceButton
wait 2
screenshot $out/loading-overlay.png
quit
SCRIPT
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$bin" --headless --data-dir "$work/data" --script "$work/screens.script" \
  > "$work/log" 2>&1 || { cat "$work/log" >&2; exit 1; }
# The journey of a new player (its screenshots are journey-*.png).
JOURNEY_SCREENS="$out" bash "$here/tests/e2e/journey.sh" "$bin" > "$work/journey.log" 2>&1 \
  || { cat "$work/journey.log" >&2; exit 1; }
echo "Screenshots written to $out"
