#!/bin/sh
# Runs the study of two deformation events (two_events_study) and puts its table into
# docs/two-events.md, between <!-- two-events-study begin --> and <!-- two-events-study end -->.
#   sh bench/two-events-study.sh [BUILD] [--sets N] [--ntrial N] [--maxit N] [--jobs N] [--seed N]
# Defaults: build folder "build", 20 samples per row, ntrial 3000, seed 5 (seeds 1 to 3
# set the criterion's penalty; the table is measured on samples it has not seen).
# Each sample's counts go to standard error. About four minutes on two cores.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
[ $# -gt 0 ] && shift
DOC=docs/two-events.md sh bench/fill-doc.sh two-events-study "$build/bench/two_events_study" --sets 20 --ntrial 3000 --seed 5 "$@"
