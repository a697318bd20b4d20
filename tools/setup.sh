#!/usr/bin/env bash
# Installs the Debian packages the build needs (when missing), then configures and
# builds incrementally. Usage: tools/setup.sh [BUILD_DIR] [extra cmake args...]
# With TARGETS="a b" in the environment only those targets are built.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-"$here/build"}
shift || true

packages=(build-essential cmake pkg-config
          libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev fonts-dejavu-core
          libbox2d-dev libsqlite3-dev nlohmann-json3-dev libcli11-dev libspdlog-dev
          libgtest-dev libgmock-dev libbenchmark-dev python3
          file dpkg-dev)
# file and dpkg-dev are what `cpack -G DEB` calls to find the package's dependencies.
# CI (MR_CI=1, set by .ci/run) also checks the formatting.
if [ -n "${MR_CI:-}" ]; then packages+=(clang-format); fi
"$here/tools/ensure-packages.sh" "${packages[@]}"

jobs=$(nproc 2>/dev/null || echo 2)
# CI builds each tree once from nothing, so it compiles a module's files together
# (CMake's unity build), which takes about a third less time than one file at a time.
unity=()
if [ -n "${MR_CI:-}" ]; then unity=(-DCMAKE_UNITY_BUILD=ON); fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${unity[@]}" "$@"
fi
if [ -n "${TARGETS:-}" ]; then
  # shellcheck disable=SC2086
  cmake --build "$build" -j "$jobs" --target $TARGETS
else
  cmake --build "$build" -j "$jobs"
fi
