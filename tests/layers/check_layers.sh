#!/usr/bin/env bash
# tools/check-layers.sh on a small tree: each forbidden include is named in one line with
# its file and line, allowed ones pass, and a tree that keeps to its layers passes.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
put() { mkdir -p "$(dirname "$work/$1")"; printf '%s\n' "${@:2}" > "$work/$1"; }

put src/engine/core/Clean.cpp '#include "engine/core/Clean.h"' '#include <vector>'
put src/engine/render/Draw.cpp '#include <SDL.h>' '#include "engine/ui/Widgets.h"'
put src/engine/physics/World.cpp '#include <box2d/box2d.h>'
put src/game/race/Race.cpp '#include "engine/render/Renderer.h"' '#include "game/store/SaveSystem.h"'
"$here/tools/check-layers.sh" "$work" > "$work/ok.out" 2>&1 || fail "a clean tree failed: $(cat "$work/ok.out")"

put src/engine/core/Knows.h '#pragma once' '#include "game/store/Marble.h"'
put src/engine/render/Ads.cpp '// the ad card' '  #  include "engine/services/HouseAdSdk.h"'
put src/game/race/Window.cpp '#include <SDL2/SDL.h>'
put src/engine/services/Mixer.cpp '#include <SDL_mixer.h>'
put src/game/race/Bodies.cpp '#include "game/race/Race.h"' '#include <box2d/b2_body.h>'
put src/engine/ui/Around.cpp '#include "../../game/store/Marble.h"'
put src/game/collection/Back.cpp '#include "game/store/Marble.h"' '#include "game/roster/RosterRules.h"'
status=0
"$here/tools/check-layers.sh" "$work" > "$work/bad.out" 2> "$work/bad.err" || status=$?
[ "$status" -eq 1 ] || fail "a tree with forbidden includes exited $status, not 1"
expected=(
  'src/engine/core/Knows.h:2 includes "game/store/Marble.h": the engine must not include the game'
  'src/engine/render/Ads.cpp:2 includes "engine/services/HouseAdSdk.h": the renderer must not include'
  'src/game/race/Window.cpp:1 includes "SDL2/SDL.h": only engine/render'
  'src/engine/services/Mixer.cpp:1 includes "SDL_mixer.h": only engine/render'
  'src/game/race/Bodies.cpp:2 includes "box2d/b2_body.h": only engine/physics includes Box2D'
  'src/engine/ui/Around.cpp:1 includes "../../game/store/Marble.h": include by the module'"'"'s path'
  'src/game/collection/Back.cpp:2 includes "game/roster/RosterRules.h": game/collection must not include game/roster'
)
for line in "${expected[@]}"; do
  grep -qF "check-layers: $line" "$work/bad.err" || fail "no line: $line"$'\n'"$(cat "$work/bad.err")"
done
[ "$(wc -l < "$work/bad.err")" -eq ${#expected[@]} ] || fail "other lines too:"$'\n'"$(cat "$work/bad.err")"
echo ok
