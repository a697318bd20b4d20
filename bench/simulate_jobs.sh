#!/usr/bin/env bash
# Speed-up of `simulate --jobs N` over `--jobs 1`, measured in one run: RACES races of 8
# marbles (seed 1, no favourite) for each N in JOBS, RUNS rounds interleaved so that the
# machine's other work falls on every N alike; wall-clock medians and their ratios, with
# the goal 0.8 x N beside each. With BASE (a marble-race of another commit, run with
# --jobs 1 when it knows the option), its one-core time too, in the same rounds: the one-core speed must not fall.
# The machine's core count and load average are printed before and after: the figures
# mean something only with N free cores.
# Usage: bench/simulate_jobs.sh [BUILD_DIR] [RUNS] [RACES] [BASE]   (JOBS="1 2 4 8" in the environment)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath "${1:-$here/build}")
runs=${2:-5}
races=${3:-48}
base=${4:-}
jobs=${JOBS:-1 2 4 8}
game="$build/marble-race"
[ -x "$game" ] || { echo "build marble-race first" >&2; exit 1; }
[ -z "$base" ] || [ -x "$base" ] || { echo "no program at $base" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$here/tools" "$game" "$work/data" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
import race_figures
race_figures.make_store(sys.argv[2], sys.argv[3])
PY
roster=Red,Blue,Green,Yellow,Purple,Orange,Pink,Cyan
args=(simulate --data-dir "$work/data" --races "$races" --seed 1 --roster "$roster" --favourite none --json)

# Appends "wall cpu" seconds of the command to FILE, its output kept for the comparison.
seconds() {
  local file=$1 out=$2; shift 2
  local TIMEFORMAT='%R %U %S'
  { time "$@" > "$out"; } 2> "$work/time.txt"
  awk '{print $1, $2 + $3}' "$work/time.txt" >> "$file"
}

# A base that knows --jobs would otherwise run on every core.
base_jobs=()
if [ -n "$base" ] && "$base" simulate --help 2>&1 | grep -q -- --jobs; then base_jobs=(--jobs 1); fi
echo "cores: $(nproc); load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for round in $(seq "$runs"); do
  for n in $jobs; do
    seconds "$work/t-$n" "$work/out-$n.json" "$game" "${args[@]}" --jobs "$n"
  done
  if [ -n "$base" ]; then seconds "$work/t-base" "$work/out-base.json" "$base" "${args[@]}" "${base_jobs[@]}"; fi
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
for n in $jobs; do
  cmp -s "$work/out-1.json" "$work/out-$n.json" || { echo "--jobs $n printed other races than --jobs 1" >&2; exit 1; }
done

# median FILE COLUMN
median() { awk -v c="$2" '{print $c}' "$1" | sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {print a / b}'; }
one=$(median "$work/t-1" 1)
printf '%-6s %10s %10s %8s %14s\n' "jobs" "wall (s)" "speed-up" "goal" "processor (s)"
for n in $jobs; do
  t=$(median "$work/t-$n" 1)
  printf '%-6s %10.3f %10.2f %8.2f %14.3f\n' "$n" "$t" "$(ratio "$one" "$t")" "$(awk -v n="$n" 'BEGIN {print 0.8 * n}')" \
    "$(median "$work/t-$n" 2)"
done
if [ -n "$base" ]; then
  cmp -s "$work/out-1.json" "$work/out-base.json" || { echo "BASE printed other races" >&2; exit 1; }
  t=$(median "$work/t-base" 1)
  c=$(median "$work/t-base" 2)
  printf '%-6s %10.3f %10s %8s %14.3f\n' "base" "$t" "" "" "$c"
  echo "one core, base over --jobs 1 (>= 1.00: this build is no slower): wall $(ratio "$t" "$one"), processor $(ratio "$c" "$(median "$work/t-1" 2)")"
fi
echo "($runs rounds of $races races of 8 marbles each, interleaved; medians)"
