#!/bin/bash
# What a run with --bootstrap 100 costs in two builds of the program (before and after a
# change to the bootstrap): the CPU time (user + system) of whole runs on the same files,
# one thread, each repeated, by the classic method and by --method likelihood.
#   bash bench/bootstrap-cost.sh BEFORE_BUILD AFTER_BUILD [REPEATS]
# Samples: the shipped horizontal-compression example (300 planes, 10000 trials), and
# tavrin-synth sets of 40, 80 and 150 grains with 2 degrees of noise and 15% of the
# planes misclassified, searched with 10000 trials. Prints a Markdown table.
set -eu
cd "$(dirname "$0")/.."
before=$PWD/${1:?before build folder}/tavrin
after=$PWD/${2:?after build folder}/tavrin
case $1 in /*) before=$1/tavrin ;; esac
case $2 in /*) after=$2/tavrin ;; esac
repeats=${3:-5}
synth=$(dirname "$after")/tavrin-synth
for p in "$before" "$after" "$synth"; do
  [ -x "$p" ] || { echo "No program '$p': build it first" >&2; exit 1; }
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -r examples/horizontal-compression "$scratch/example"
for g in 40 80 150; do
  "$synth" --sigma1 120/10 --sigma3 300/80 --ratio 0.4 --grains "$g" --noise 2 --flip 0.15 --ntrial 10000 \
    --seed 7 --out "$scratch/synth-$g" > /dev/null
done

# CPU seconds (user + system) of REPEATS runs of program $1 in folder $2 with the
# options that follow.
cpu() {
  local program=$1 dir=$2
  shift 2
  local TIMEFORMAT='%U %S'
  { time (cd "$dir" && for ((i = 0; i < repeats; ++i)); do
            "$program" -q "$@" --jobs 1 PARAMETERS DATA OUTPUT 2> /dev/null
          done) ; } 2>&1 | awk '{ printf "%.3f", $1 + $2 }'
}

echo "| sample | run | before (ms of CPU) | after (ms) | after / before |"
echo "|---|---|---|---|---|"
for s in example synth-40 synth-80 synth-150; do
  for method in classic likelihood; do
    b=$(cpu "$before" "$scratch/$s" --method "$method" --bootstrap 100)
    a=$(cpu "$after" "$scratch/$s" --method "$method" --bootstrap 100)
    awk -v s="$s" -v m="$method" -v b="$b" -v a="$a" -v n="$repeats" 'BEGIN {
      printf "| %s | --method %s --bootstrap 100 | %.0f | %.0f | %.2f |\n", s, m, 1000 * b / n, 1000 * a / n, a / b }'
  done
done
echo
echo "$repeats runs of each, one thread; load average $(cut -d' ' -f1 /proc/loadavg) when it ended."
