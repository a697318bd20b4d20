#!/usr/bin/env bash
# Checks that the game installs like a desktop game: `cmake --install` into a scratch
# prefix, and the .deb that CPack makes unpacked into a scratch root. Each installed copy
# must hold the program, its data, the .desktop entry, the icon, the AppStream file, the
# manual page and the package's documents in their standard places, find its data from
# its own location (started from an unrelated folder), and run headless through the
# lobby. The package's dependencies must all be installable Debian packages, and
# Debian's own tools (lintian, desktop-file-validate, appstreamcli) must find no error.
#
# With --clean-root the .deb is also installed with apt into a minimal Debian root made
# by debootstrap (cached between runs, keyed by the release and the architecture), so
# that apt proves its Depends, the installed game is started there as a player would,
# and `apt-get remove` must leave nothing of it behind.
#
# Usage: tools/package-check.sh [--clean-root] [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
clean_root=0
if [ "${1:-}" = "--clean-root" ]; then clean_root=1; shift; fi
build=$(realpath "${1:-$here/build}")
work=$(mktemp -d)
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
fail() { echo "FAIL: $*" >&2; exit 1; }

# The scratch root of --clean-root has folders of the machine bound into it; they are
# unmounted on every way out, and the scratch folder is removed only when nothing is
# mounted under it any more (removing it with /dev still bound would empty the
# machine's /dev).
mounted_under() { awk -v w="$work/" 'index($2, w) == 1 { print $2 }' /proc/mounts | sort -r; }
cleanup() {
  local m
  for m in $(mounted_under); do umount "$m" 2>/dev/null || umount -l "$m" || true; done
  if [ -n "$(mounted_under)" ]; then
    echo "package-check: $work still has mounts; left in place" >&2
    return
  fi
  rm -rf --one-file-system "$work"
}
trap cleanup EXIT

# The tools of the check, installed when missing (as the set-up installs the build's).
tools=(file dpkg-dev lintian desktop-file-utils appstream)
[ "$clean_root" -eq 1 ] && tools+=(debootstrap)
"$here/tools/ensure-packages.sh" "${tools[@]}" >/dev/null || fail "the check's tools are missing"

cmake --build "$build" --target marble-race icon package_documents >/dev/null

# check_tree ROOT_OF_PREFIX PROGRAM: the installed files and a headless run of the
# installed program (PROGRAM relative to the prefix).
check_tree() {
  local prefix=$1 program=$2
  for f in "$program" share/applications/marble-race.desktop \
           share/icons/hicolor/256x256/apps/marble-race.png share/marble-race/README.md \
           share/man/man6/marble-race.6.gz share/doc/marble-race/changelog.gz \
           share/doc/marble-race/copyright; do
    [ -e "$prefix/$f" ] || fail "missing $prefix/$f"
  done
  ls "$prefix"/share/metainfo/*.metainfo.xml >/dev/null 2>&1 || fail "missing the AppStream file in $prefix/share/metainfo"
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
  desktop-file-validate "$prefix/share/applications/marble-race.desktop" || fail "desktop-file-validate found errors"
  appstreamcli validate --no-net "$prefix"/share/metainfo/*.metainfo.xml > "$work/appstream.out" 2>&1 \
    || { cat "$work/appstream.out" >&2; fail "appstreamcli validate found problems"; }
  mkdir -p "$work/elsewhere"
  printf 'until lobbyPanel 10\nexpect-log Asset folder: %s\nquit\n' "$prefix/share/marble-race" > "$work/run.script"
  (cd "$work/elsewhere" && env -u MR_ASSETS "$prefix/$program" --headless --data-dir "$work/data-$RANDOM" \
     --script "$work/run.script") > "$work/run.out" 2>&1 || { cat "$work/run.out" >&2; fail "the installed game under $prefix did not run"; }
}

cmake --install "$build" --prefix "$work/prefix" >/dev/null
check_tree "$work/prefix" bin/marble-race
echo "cmake --install: ok"

(cd "$build" && cpack -G DEB -B "$work/deb" >/dev/null)
deb=$(ls "$work"/deb/marble-race_*.deb)
dpkg-deb -x "$deb" "$work/root"
check_tree "$work/root/usr" games/marble-race
[ ! -e "$work/root/usr/bin" ] || fail "the package also fills /usr/bin; Debian keeps games in /usr/games"
# Every dependency must be a package this Debian knows (installed here or installable).
depends=$(dpkg-deb -f "$deb" Depends)
IFS=',' read -ra deps <<< "$depends"
for d in "${deps[@]}"; do
  name=$(echo "$d" | sed 's/(.*)//; s/ //g')
  dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q "install ok installed" \
    || apt-cache show "$name" >/dev/null 2>&1 || fail "the package depends on $name, which Debian does not have"
done
# What a Debian reviewer would raise: every error and warning of lintian fails the check.
lintian --fail-on error,warning "$deb" > "$work/lintian.out" 2>&1 \
  || { cat "$work/lintian.out" >&2; fail "lintian found errors or warnings in $(basename "$deb")"; }
echo "package $(basename "$deb"): ok ($depends); lintian, desktop-file-validate and appstreamcli: clean"

[ "$clean_root" -eq 1 ] || exit 0

# --- A minimal Debian root, as a fresh machine has it -------------------------------
[ "$(id -u)" -eq 0 ] || fail "--clean-root needs root (debootstrap, chroot and mounts)"
release=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
arch=$(dpkg --print-architecture)
mirror=${MR_DEBIAN_MIRROR:-http://deb.debian.org/debian}
cache=${MR_ROOT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/marble-race-package-check}
mkdir -p "$cache/archives-$release-$arch/partial"
seed="$cache/root-$release-$arch.tar"
started=$(date +%s)
if [ ! -f "$seed" ]; then
  echo "Making a minimal $release root with debootstrap (kept in $cache for the next run)"
  debootstrap --variant=minbase "$release" "$work/seed" "$mirror" > "$work/debootstrap.log" 2>&1 \
    || { tail -20 "$work/debootstrap.log" >&2; fail "debootstrap could not make a $release root"; }
  tar -C "$work/seed" -cf "$seed.part" . && mv "$seed.part" "$seed"
  rm -rf --one-file-system "$work/seed"
fi
croot="$work/croot"
mkdir -p "$croot"
tar -C "$croot" -xf "$seed"
cp /etc/resolv.conf "$croot/etc/resolv.conf" 2>/dev/null || true
cp "$deb" "$croot/tmp/"
# Only what apt, dpkg and the game need: the process table, the device nodes, and the
# machine's cache of downloaded packages (so a second run downloads nothing again).
mount -t proc proc "$croot/proc"
mount --bind /dev "$croot/dev"
mount --bind "$cache/archives-$release-$arch" "$croot/var/cache/apt/archives"

cat > "$croot/tmp/check.sh" <<'INSIDE'
set -eu
export DEBIAN_FRONTEND=noninteractive
fail() { echo "FAIL (clean root): $*" >&2; exit 1; }
deb=$(ls /tmp/marble-race_*.deb)
apt-get update -qq
# Only what the package says it needs: apt proves its Depends.
apt-get install -y -qq --no-install-recommends "$deb" > /tmp/apt-install.log 2>&1 \
  || { tail -20 /tmp/apt-install.log >&2; fail "apt-get install $(basename "$deb") failed"; }
dpkg -L marble-race > /tmp/files.txt
useradd --create-home player
cat > /tmp/run.script <<'SCRIPT'
until lobbyPanel 20
expect-log Asset folder: /usr/share/marble-race
frames 30
quit
SCRIPT
chmod a+r /tmp/run.script
# As a player starts it: by name from the PATH a Debian user has, from an unrelated
# folder, with no hint where the data is.
as_player() {
  runuser -u player -- env -i HOME=/home/player PATH=/usr/local/bin:/usr/bin:/bin:/usr/games \
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy sh -c "mkdir -p /home/player/elsewhere && cd /home/player/elsewhere && $1"
}
as_player 'marble-race --headless --script /tmp/run.script' > /tmp/game.out 2>&1 \
  || { cat /tmp/game.out >&2; fail "the installed game did not run headless"; }
as_player 'marble-race --help' > /tmp/help.out 2>&1 || { cat /tmp/help.out >&2; fail "marble-race --help failed"; }
grep -q "prefs" /tmp/help.out || fail "marble-race --help printed no commands"
as_player 'marble-race prefs list' > /tmp/prefs.out 2>&1 || { cat /tmp/prefs.out >&2; fail "marble-race prefs list failed"; }
[ -d /home/player/.local/share/marble-race ] || fail "the game made no data folder for the player"

apt-get remove -y -qq marble-race > /tmp/apt-remove.log 2>&1 || { cat /tmp/apt-remove.log >&2; fail "apt-get remove failed"; }
status=$(dpkg-query -W -f='${Status}' marble-race 2>/dev/null || true)
case "$status" in *" installed"|*config-files*) fail "after apt-get remove the package is still '$status'";; esac
while read -r f; do
  [ -d "$f" ] && continue
  [ ! -e "$f" ] || fail "apt-get remove left $f"
done < /tmp/files.txt
left=$(find / -xdev \( -path /proc -o -path /dev -o -path /tmp -o -path /var/lib/dpkg -o -path /var/log \
  -o -path /var/cache -o -path /var/lib/apt -o -path /home/player/.local/share/marble-race \) -prune \
  -o -name '*marble-race*' -print)
[ -z "$left" ] || fail "apt-get remove left: $left"
echo "clean root: installed with $(grep -c '^Setting up' /tmp/apt-install.log || true) packages set up, ran, removed without a trace"
INSIDE
chroot "$croot" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  HOME=/root /bin/sh /tmp/check.sh
echo "clean $release root: ok in $(( $(date +%s) - started )) s"
