#!/bin/sh
# Runs the study of the dynamic analysis beside the inversion (gauges_study) and puts its
# table into docs/gauges.md, between <!-- gauges-study begin --> and <!-- gauges-study end -->.
#   sh bench/gauges-study.sh [BUILD] [--sets N] [--ntrial N] [--maxit N] [--jobs N] [--seed N] [--replicates N]
# Defaults: build folder "build", 30 samples per row, ntrial 3000, seed 5, 50 bootstrap replicates per sample.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
[ $# -gt 0 ] && shift
DOC=docs/gauges.md sh bench/fill-doc.sh gauges-study "$build/bench/analyses/gauges_study" --sets 30 --ntrial 3000 --seed 5 --replicates 50 "$@"
