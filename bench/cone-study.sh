#!/bin/sh
# Runs the study of the cones' coverage (cone_study) twice and puts its tables into
# docs/confidence.md: on the seeds the method was worked out on (seed 3, the samples of
# bench/likelihood-study.sh) between <!-- cone-study-development begin --> and
# <!-- cone-study-development end -->, and on fresh seeds that were used for nothing else
# (seed 11) between <!-- cone-study-fresh begin --> and <!-- cone-study-fresh end -->.
#   sh bench/cone-study.sh [BUILD] [--sets N] [--ntrial N] [--jobs N] [--replicates N]
# Defaults: build folder "build", 20 samples per level at 40 and 150 grains and 60 at 80
# (100 per level), ntrial 5000, 100 replicates. Each sample's numbers go to standard error.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
[ $# -gt 0 ] && shift
sh bench/fill-doc.sh cone-study-development "$build/bench/analyses/cone_study" --sets 20 --ntrial 5000 --replicates 100 "$@" --seed 3
sh bench/fill-doc.sh cone-study-fresh "$build/bench/analyses/cone_study" --sets 20 --ntrial 5000 --replicates 100 "$@" --seed 11
