#!/bin/sh
# Runs the study of the likelihood inversion (likelihood_study) and puts its tables into
# docs/likelihood.md, between <!-- likelihood-study begin --> and <!-- likelihood-study end -->.
#   sh bench/likelihood-study.sh [BUILD] [--sets N] [--ntrial N] [--maxit N] [--jobs N] [--seed N]
# Defaults: build folder "build", 20 samples per row (60 at 80 grains), ntrial 5000, seed 3, 100 bootstrap
# replicates per sample. Each sample's
# numbers go to standard error.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
[ $# -gt 0 ] && shift
DOC=docs/likelihood.md sh bench/fill-doc.sh likelihood-study "$build/bench/analyses/likelihood_study" --sets 20 --ntrial 5000 --seed 3 --replicates 100 "$@"
