#!/bin/sh
# Throughput of examples/python/regional_study.py (inversions per second) on a LocalCluster
# of 1 and of 2 workers, over SAMPLES synthetic tables of GRAINS grains, each inverted with
# a bootstrap of BOOTSTRAP replicates (the summary line of each run gives the figure).
#
#   sh bench/python/regional_throughput.sh [BUILD] [SAMPLES] [GRAINS] [BOOTSTRAP]
#
# Needs `make python` (and the programs tavrin-synth and tavrin-convert) in BUILD.
set -eu
build=${1:-build}
samples=${2:-16}
grains=${3:-60}
bootstrap=${4:-20}
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/tables"
k=0
while [ "$k" -lt "$samples" ]; do
  "$build/tavrin-synth" --sigma1 120/0 --sigma3 0/90 --ratio 0.4 --grains "$grains" --noise 0.7 \
    --seed $((200 + k)) --out "$work/made$k" > /dev/null
  "$build/tavrin-convert" to-table "$work/made$k/DATA" "$work/tables/s$k.csv" > /dev/null
  k=$((k + 1))
done
for workers in 1 2; do
  printf '%s worker(s): ' "$workers"
  PYTHONPATH="$build/python" /usr/bin/python3 "$root/examples/python/regional_study.py" "$work/tables" \
    "$work/out$workers" --workers "$workers" --bootstrap "$bootstrap"
done
