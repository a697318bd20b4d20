#!/usr/bin/env bash
# Checks the direction of the layers in the sources and fails with one line per offending
# include, naming the file, the line and the include:
#  - nothing under src/engine includes a game header: the engine knows nothing of the game;
#  - nothing under src/engine/render includes engine/services (the ad SDK lives there):
#    what the renderer draws above the scenes reaches it through a ScreenOverlay;
#  - only engine/render, engine/audio, engine/app and engine/image include SDL, and only
#    engine/physics includes Box2D;
#  - a game module includes only the game modules below it, the ones its library links
#    (store and art at the bottom, scenes at the top; see CMakeLists.txt);
#  - no include climbs out of its folder with "..", around the modules' include roots.
# The build enforces the first rule too (a module sees only the headers of what it links);
# this check says it in one line and also covers a header no source includes yet.
# Usage: tools/check-layers.sh [ROOT] checks ROOT/src (default: this repository's).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
root=${1:-$here}
if [ ! -d "$root/src" ]; then
  echo "check-layers: there is no src folder in $root" >&2
  exit 2
fi
cd "$root"

sdl_folders='^src/engine/(render|audio|app|image)/'
# The game modules each game module may include besides itself.
declare -A game_below=(
  [store]="" [art]="" [obstacles]=""
  [collection]="store" [shell]="store"
  [roster]="store collection"
  [race]="store art collection shell"
  [history]="store art race"
  [scenes]="store art collection shell roster race obstacles history"
)
problems=()
while IFS= read -r -d '' file; do
  number=0
  while IFS= read -r text || [ -n "$text" ]; do
    number=$((number + 1))
    [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*[\<\"]([^\>\"]+)[\>\"] ]] || continue
    target=${BASH_REMATCH[1]}
    where="$file:$number includes \"$target\""
    if [[ $file == src/engine/* && $target == game/* ]]; then
      problems+=("$where: the engine must not include the game")
    fi
    if [[ $file =~ ^src/game/([^/]+)/ ]] && [[ $target =~ ^game/([^/]+)/ ]]; then
      from=${file#src/game/}
      from=${from%%/*}
      to=${BASH_REMATCH[1]}
      if [[ $from != "$to" ]] && [[ -v "game_below[$from]" ]] && ! [[ " ${game_below[$from]} " == *" $to "* ]]; then
        problems+=("$where: game/$from must not include game/$to (only: ${game_below[$from]:-no other game module})")
      fi
    fi
    if [[ $file == src/engine/render/* && $target == engine/services/* ]]; then
      problems+=("$where: the renderer must not include the services (the ad SDK); draw through a ScreenOverlay")
    fi
    if [[ $target =~ ^(SDL2/)?SDL[A-Za-z0-9_]*\.h$ ]] && ! [[ $file =~ $sdl_folders ]]; then
      problems+=("$where: only engine/render, engine/audio, engine/app and engine/image include SDL")
    fi
    if [[ $target == box2d/* && $file != src/engine/physics/* ]]; then
      problems+=("$where: only engine/physics includes Box2D")
    fi
    if [[ $target == ../* || $target == */../* ]]; then
      problems+=("$where: include by the module's path (engine/... or game/...), not with \"..\"")
    fi
  done < "$file"
done < <(find src -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)

if [ ${#problems[@]} -gt 0 ]; then
  printf 'check-layers: %s\n' "${problems[@]}" >&2
  exit 1
fi
echo "check-layers: every include keeps to its layer"
