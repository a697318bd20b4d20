#!/usr/bin/env bash
# Checks that every C++ source is as clang-format (.clang-format, the version of Debian's
# clang-format package) writes it. Fails with the list of files that differ.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"
if ! command -v clang-format >/dev/null 2>&1; then
  echo "check-format: clang-format is missing; install it with: sudo apt-get install -y clang-format" >&2
  exit 1
fi
differ=()
while IFS= read -r -d '' file; do
  clang-format --dry-run --Werror "$file" >/dev/null 2>&1 || differ+=("$file")
done < <(find src tests bench fuzz tools -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
if [ ${#differ[@]} -gt 0 ]; then
  echo "check-format: these files differ from $(clang-format --version | head -n1); run clang-format -i on them:" >&2
  printf '  %s\n' "${differ[@]}" >&2
  exit 1
fi
echo "check-format: every C++ file is formatted"
