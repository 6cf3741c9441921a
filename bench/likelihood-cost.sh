#!/bin/bash
# What --method likelihood costs beside a classic run: the CPU time (user + system) of
# whole runs of the program on the same files, with and without it, each repeated.
#   bash bench/likelihood-cost.sh [BUILD] [REPEATS]
# Samples: the shipped horizontal-compression example (300 planes, 10000 trials), and
# tavrin-synth sets of 40, 80 and 150 grains with 2 degrees of noise and 15% of the
# planes misclassified, searched with 10000 trials. Prints a Markdown table.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
repeats=${2:-20}
tavrin=$PWD/$build/tavrin
synth=$PWD/$build/tavrin-synth
for p in "$tavrin" "$synth"; do
  [ -x "$p" ] || { echo "No program '$p': build it first" >&2; exit 1; }
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -r examples/horizontal-compression "$scratch/example"
for g in 40 80 150; do
  "$synth" --sigma1 120/10 --sigma3 300/80 --ratio 0.4 --grains "$g" --noise 2 --flip 0.15 --ntrial 10000 \
    --seed 7 --out "$scratch/synth-$g" > /dev/null
done

# CPU seconds (user + system) of REPEATS runs of the program in folder $1 with the
# options that follow.
cpu() {
  local dir=$1
  shift
  local TIMEFORMAT='%U %S'
  { time (cd "$dir" && for ((i = 0; i < repeats; ++i)); do
            "$tavrin" -q "$@" --jobs 1 PARAMETERS DATA OUTPUT 2> /dev/null
          done) ; } 2>&1 | awk '{ printf "%.3f", $1 + $2 }'
}

echo "| sample | classic run (ms of CPU) | with --method likelihood (ms) | ratio |"
echo "|---|---|---|---|"
for s in example synth-40 synth-80 synth-150; do
  classic=$(cpu "$scratch/$s")
  likelihood=$(cpu "$scratch/$s" --method likelihood)
  awk -v s="$s" -v c="$classic" -v l="$likelihood" -v n="$repeats" 'BEGIN {
    printf "| %s | %.1f | %.1f | %.2f |\n", s, 1000 * c / n, 1000 * l / n, l / c }'
done
echo
echo "$repeats runs of each, one thread; load average $(cut -d' ' -f1 /proc/loadavg) when it ended."
