#!/usr/bin/env bash
# Sets everything up and starts the game. Without a display it runs headless.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# Only the game and what it links: the tests and benchmarks are not needed to play.
TARGETS=marble-race "$here/tools/setup.sh" "$here/build"
args=("$@")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: running headless (Ctrl+C to stop)."
  args=(--headless "${args[@]}")
fi
exec "$here/build/marble-race" "${args[@]}"
