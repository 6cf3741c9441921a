#!/bin/sh
# Runs the ipct study and puts its table into docs/confidence.md, between the lines
# <!-- ipct-study begin --> and <!-- ipct-study end -->.
#   sh bench/ipct-study.sh [BUILD] [--ntrial N] [--sets N] [--maxit N] [--jobs N] [--seed N] [--restarts N]
# Defaults: build folder "build", ntrial 5000, 20 samples per row, 5 searches per row, every core.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
[ $# -gt 0 ] && shift
sh bench/fill-doc.sh ipct-study "$build/bench/analyses/ipct_study" --ntrial 5000 --sets 20 --restarts 5 "$@"
