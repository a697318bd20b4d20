#!/usr/bin/env bash
# The drawn race frame's budget, measured in one run: the frame with every effect on
# against the plain frame of the same binary, and against the race frame of an earlier
# build (its BM_DrawRaceFrameSoftware540x960), the two binaries run in turn so that both
# meet the same load. Prints each figure's median over the rounds and the two ratios.
# Usage: bench/race_frame_budget.sh BASE_RACE_BENCH NEW_RACE_BENCH [ROUNDS (default 7)]
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: $0 BASE_RACE_BENCH NEW_RACE_BENCH [ROUNDS]" >&2
  exit 2
fi
base=$1 new=$2 rounds=${3:-7}
for b in "$base" "$new"; do
  if [ ! -x "$b" ]; then
    echo "$b is not an executable race_bench" >&2
    exit 2
  fi
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
run() {  # BINARY FILTER OUTPUT
  "$1" --benchmark_filter="$2" --benchmark_min_time=1 --benchmark_format=json > "$3" 2> /dev/null
}
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for i in $(seq "$rounds"); do
  run "$base" 'BM_DrawRaceFrameSoftware540x960$' "$out/base$i.json"
  run "$new" 'BM_DrawRaceFrame(WithEffects)?Software540x960$' "$out/new$i.json"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
python3 - "$out" "$rounds" << 'PY'
import json, statistics, sys
folder, rounds = sys.argv[1], int(sys.argv[2])
times = {"base": [], "plain": [], "effects": []}
for i in range(1, rounds + 1):
    for kind in ("base", "new"):
        for b in json.load(open(f"{folder}/{kind}{i}.json"))["benchmarks"]:
            name = "effects" if "WithEffects" in b["name"] else ("base" if kind == "base" else "plain")
            times[name].append(b["cpu_time"])
m = {k: statistics.median(v) for k, v in times.items()}
for k in ("base", "plain", "effects"):
    print(f"{k:8} median {m[k]:6.2f} ms  (runs: {' '.join(f'{t:.2f}' for t in times[k])})")
print(f"every effect / plain frame, same binary: {m['effects'] / m['plain']:.2f}x")
print(f"every effect / base race frame:          {m['effects'] / m['base']:.2f}x")
PY
