#!/bin/sh
# Runs the coverage study of the bootstrap cones and puts its table into
# docs/confidence.md, between <!-- coverage-study begin --> and <!-- coverage-study end -->.
#   sh bench/coverage-study.sh [BUILD] [--sets N] [--replicates N] [--ntrial N] [--jobs N]
# Defaults: build folder "build", 24 samples per row, 100 replicates, ntrial 2000.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
[ $# -gt 0 ] && shift
sh bench/fill-doc.sh coverage-study "$build/bench/analyses/coverage_study" --sets 24 --replicates 100 --ntrial 2000 "$@"
