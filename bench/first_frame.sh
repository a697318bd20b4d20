#!/usr/bin/env bash
# Smoothness figures of the real game in a window (needs a display: run it under Xvfb
# with `xvfb-run -a bench/first_frame.sh`, or on a desktop):
#  1. the first frame: milliseconds from program start to the first frame shown, for the
#     game (a later start, and a new player's first start that creates the store) and for
#     bench/first_frame_baseline (a bare SDL window, renderer and TTF font), RUNS runs
#     each, interleaved; medians and their ratios;
#  2. the longest frame of a splash -> lobby -> race -> lobby journey driven by a script,
#     and the longest frame at each scene switch (from --frame-times), RUNS runs; medians.
# Clock times suffer from whatever else the machine runs; processor times (of the whole
# process for the first frame, of the main thread for the journey's frames) much less.
# SDL_RENDER_DRIVER=software keeps all drawing on the main thread, so that it is counted.
# Usage: bench/first_frame.sh [BUILD_DIR] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath "${1:-$here/build}")
runs=${2:-11}
game="$build/marble-race"
baseline="$build/bench/first_frame_baseline"
[ -x "$game" ] && [ -x "$baseline" ] || { echo "build marble-race and first_frame_baseline first" >&2; exit 1; }
[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || { echo "no display: run under xvfb-run -a" >&2; exit 1; }
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

first_frame() { sed -n 's/.*First frame shown after \([0-9.]*\) ms (processor time \([0-9.]*\) ms).*/\1 \2/p'; }
"$game" --data-dir "$work/data" --quit-after 0.01 > /dev/null 2>&1  # the store of a player
for i in $(seq "$runs"); do
  "$baseline" | first_frame >> "$work/baseline"
  # A later start, with the player's store, and the first start of a new player.
  "$game" --data-dir "$work/data" --quit-after 0.01 2>&1 | first_frame >> "$work/game"
  "$game" --data-dir "$work/new-$i" --quit-after 0.01 2>&1 | first_frame >> "$work/game-new"
done

cat > "$work/journey.script" <<'SCRIPT'
until lobbyPanel 10
wait 0.5
click playButton
click addMarblesButton
click Default1
click Default2
click addToRaceButton
click startRaceButton
until continueButton 60
wait 0.5
click continueButton
until lobbyPanel 20
wait 1
quit
SCRIPT
for i in $(seq "$runs"); do
  (cd "$work" && "$game" --data-dir "$work/journey-$i" --script "$work/journey.script" \
     --frame-times "$work/frames-$i.csv" > /dev/null 2>&1)
done

python3 - "$work" "$runs" <<'PY'
import statistics, sys
work, runs = sys.argv[1], int(sys.argv[2])
def read(name, column):
    return [float(line.split()[column]) for line in open(f"{work}/{name}").read().splitlines()]
for column, label in ((0, "clock time"), (1, "processor time")):
    mb, mg, mn = (statistics.median(read(n, column)) for n in ("baseline", "game", "game-new"))
    print(f"first frame, {label}: bare baseline {mb:.1f} ms; game {mg:.1f} ms (ratio {mg / mb:.2f}); "
          f"a new player's first start {mn:.1f} ms (ratio {mn / mb:.2f}); medians of {runs}")
def journey(column, label):
    longest, switch, worst = [], [], (0, "", 0, 0)
    for i in range(1, runs + 1):
        rows = [line.split(",") for line in open(f"{work}/frames-{i}.csv").read().split()]
        frames = [(r[1], float(r[column])) for r in rows]
        # A scene switch: the frame at whose end the new scene is built, and the first two
        # frames of the new scene (its start-up and its first drawing).
        changes = [k for k in range(1, len(frames)) if frames[k][0] != frames[k - 1][0]]
        near = {j for k in changes for j in (k - 1, k, k + 1) if j < len(frames)}
        longest.append(max(ms for _, ms in frames))
        switch.append(max(frames[j][1] for j in near))
        k = max(range(len(frames)), key=lambda j: frames[j][1])
        if frames[k][1] > worst[0]:
            worst = (frames[k][1], frames[k][0], k, i)
        scenes = [frames[0][0]] + [frames[k][0] for k in changes]
    print(f"journey {' -> '.join(scenes)}, {label}: longest frame {statistics.median(longest):.1f} ms, "
          f"longest at a scene switch {statistics.median(switch):.1f} ms (medians of {runs}); "
          f"worst frame {worst[0]:.1f} ms (run {worst[3]}, frame {worst[2]}, {worst[1]})")
journey(2, "clock time")
journey(3, "main-thread processor time")
PY
