#!/bin/sh
# Timings of the analyses on the large sample of bench/large-run, put into
# docs/confidence.md between <!-- speed begin --> and <!-- speed end -->:
# the whole inversion at 1 and 2 threads, a bootstrap of 100 replicates at 10000
# trials at 1 and 2 threads, 100 separate inversions in one process, and 100 separate
# runs of the program at 10000 trials.
#   sh bench/analyses-speed.sh [BUILD]     (needs the targets analyses_bench and tavrin)
# Run it on an otherwise idle machine: the speed-ups mean nothing otherwise.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
for p in "$build/bench/analyses/analyses_bench" "$build/tavrin"; do
  [ -x "$p" ] || { echo "No program '$p': build its target first" >&2; exit 1; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# One run of the program per seed, at the bootstrap's size: the large sample at 10000 trials.
runs() {
  i=1
  while [ "$i" -le 100 ]; do
    awk -v seed="$((2 * i + 1))" 'NR == 1 { $2 = 10000; $4 = seed } { print }' bench/large-run/PARAMETERS > "$tmp/PARAMETERS"
    "$build/tavrin" -q "$tmp/PARAMETERS" bench/large-run/DATA "$tmp/OUTPUT"
    i=$((i + 1))
  done
}

load=$(cut -d' ' -f1 /proc/loadavg 2>/dev/null || echo unknown)
machine=$(sed -n 's/^model name[[:space:]]*: *//p' /proc/cpuinfo 2>/dev/null | head -n 1)
day=$(date -u +%Y-%m-%d)
"$build/bench/analyses/analyses_bench" --benchmark_format=csv 2>/dev/null > "$tmp/bench.csv"
start=$(date +%s.%N)
runs
end=$(date +%s.%N)
program=$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')

awk -F, -v program="$program" -v cores="$(nproc)" -v load="$load" -v machine="${machine:-an unnamed processor}" -v day="$day" '
  /^"BM_/ { gsub(/"/, "", $1); t[$1] = $3; c[$1] = $4 }
  END {
    printf "| what | 1 thread | 2 threads | speed-up | calling thread CPU, 1 / 2 threads |\n|---|---|---|---|---|\n"
    printf "| inversion of the large sample (100000 trials, 3000 steps) | %.2f s | %.2f s | %.2fx | %.2f / %.2f s |\n",
      t["BM_LargeRun/1/iterations:2/real_time"], t["BM_LargeRun/2/iterations:2/real_time"],
      t["BM_LargeRun/1/iterations:2/real_time"] / t["BM_LargeRun/2/iterations:2/real_time"],
      c["BM_LargeRun/1/iterations:2/real_time"], c["BM_LargeRun/2/iterations:2/real_time"]
    printf "| bootstrap, 100 replicates at 10000 trials | %.2f s | %.2f s | %.2fx | %.2f / %.2f s |\n",
      t["BM_Bootstrap100/1/iterations:1/real_time"], t["BM_Bootstrap100/2/iterations:1/real_time"],
      t["BM_Bootstrap100/1/iterations:1/real_time"] / t["BM_Bootstrap100/2/iterations:1/real_time"],
      c["BM_Bootstrap100/1/iterations:1/real_time"], c["BM_Bootstrap100/2/iterations:1/real_time"]
    printf "| 100 separate inversions in one process | %.2f s | | | |\n", t["BM_HundredInversions/iterations:1/real_time"]
    printf "| 100 separate runs of the program (10000 trials each) | %.2f s | | | |\n", program
    printf "\nWall times on %d cores of %s on %s (load average %s when it started), measured by bench/analyses-speed.sh. The last column is the CPU time of the calling thread alone: with 2 threads it does about half the work, the other half on the second thread.\n", cores, machine, day, load
  }' "$tmp/bench.csv" > "$tmp/table"
sh bench/fill-doc.sh speed cat "$tmp/table"
