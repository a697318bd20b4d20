#!/usr/bin/env bash
# Checks that the game installs like a desktop game: `cmake --install` into a scratch
# prefix, and the .deb that CPack makes unpacked into a scratch root. Each installed copy
# must hold the program, its data, the .desktop entry and the icon in their standard
# places, find its data from its own location (started from an unrelated folder), and
# run headless through the lobby. The package's dependencies must all be installable
# Debian packages. Usage: tools/package-check.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath "${1:-$here/build}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --build "$build" --target marble-race icon >/dev/null

# check_tree ROOT_OF_PREFIX: the installed files and a headless run of the installed program.
check_tree() {
  local prefix=$1
  for f in bin/marble-race share/applications/marble-race.desktop \
           share/icons/hicolor/256x256/apps/marble-race.png share/marble-race/README.md; do
    [ -e "$prefix/$f" ] || fail "missing $prefix/$f"
  done
  # Every file of the game's data, course files included.
  (cd "$here/assets" && find . -type f) | while read -r f; do
    [ -e "$prefix/share/marble-race/$f" ] || fail "missing data file $prefix/share/marble-race/$f"
  done
  python3 - "$prefix/share/icons/hicolor/256x256/apps/marble-race.png" <<'PY' || fail "the icon is not a 256x256 PNG"
import struct, sys
b = open(sys.argv[1], "rb").read(24)
sys.exit(0 if b[:8] == b"\x89PNG\r\n\x1a\n" and struct.unpack(">II", b[16:24]) == (256, 256) else 1)
PY
  grep -qx "Exec=marble-race" "$prefix/share/applications/marble-race.desktop" || fail "the .desktop entry does not start marble-race"
  grep -qx "Icon=marble-race" "$prefix/share/applications/marble-race.desktop" || fail "the .desktop entry names no icon"
  if command -v desktop-file-validate >/dev/null 2>&1; then
    desktop-file-validate "$prefix/share/applications/marble-race.desktop"
  fi
  mkdir -p "$work/elsewhere"
  printf 'until lobbyPanel 10\nexpect-log Asset folder: %s\nquit\n' "$prefix/share/marble-race" > "$work/run.script"
  (cd "$work/elsewhere" && env -u MR_ASSETS "$prefix/bin/marble-race" --headless --data-dir "$work/data-$RANDOM" \
     --script "$work/run.script") > "$work/run.out" 2>&1 || { cat "$work/run.out" >&2; fail "the installed game under $prefix did not run"; }
}

cmake --install "$build" --prefix "$work/prefix" >/dev/null
check_tree "$work/prefix"
echo "cmake --install: ok"

(cd "$build" && cpack -G DEB -B "$work/deb" >/dev/null)
deb=$(ls "$work"/deb/marble-race_*.deb)
dpkg-deb -x "$deb" "$work/root"
check_tree "$work/root/usr"
# Every dependency must be a package this Debian knows (installed here or installable).
depends=$(dpkg-deb -f "$deb" Depends)
IFS=',' read -ra deps <<< "$depends"
for d in "${deps[@]}"; do
  name=$(echo "$d" | sed 's/(.*)//; s/ //g')
  dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q "install ok installed" \
    || apt-cache show "$name" >/dev/null 2>&1 || fail "the package depends on $name, which Debian does not have"
done
echo "package $(basename "$deb"): ok ($depends)"
