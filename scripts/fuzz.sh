#!/bin/sh
# make fuzz: fuzzes the reading paths, each for SECONDS (60 by default), built with clang,
# libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer in build-fuzz/: PARAMETERS and
# DATA (tests/fuzz/read_inputs_fuzz.cpp, from tests/fuzz/corpus), tables with their
# column maps (table_fuzz.cpp, from corpus-tables) and EBSD grains with their crystal
# frame and map axes (ebsd_fuzz.cpp, from corpus-ebsd), and the page engine's JSON request
# read into a sample and settings (engine_request_fuzz.cpp, from corpus-requests), and the
# EBSD map readers with the grains made of a map (ctf_fuzz.cpp, ang_fuzz.cpp, from
# corpus-ctf and corpus-ang). It
# leaves the corpus folders as they are and keeps an input that fails in build-fuzz/
# (crash-..., timeout-...).
# FUZZ_TARGETS names the targets to run (all six by default).
# Usage: sh scripts/fuzz.sh [SECONDS]
set -eu

seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD:-$root/build-fuzz}
jobs=${JOBS:-2}

# The fuzzer comes with clang (its runtime, libclang-rt, is one of clang's recommended
# packages): installed here as root, as scripts/setup.sh does for the build.
if ! command -v clang++ > /dev/null 2>&1; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "make fuzz needs clang. Install it with:" >&2
    echo "  sudo apt-get install -y clang" >&2
    exit 1
  fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q clang >&2 ||
    { apt-get update -q >&2 && DEBIAN_FRONTEND=noninteractive apt-get install -y -q clang >&2; }
fi

mkdir -p "$build"
log=$build/fuzz-build.log
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ \
  -DTAVRIN_BUILD_TESTS=OFF -DTAVRIN_BUILD_BENCH=OFF -DTAVRIN_BUILD_FUZZ=ON \
  "-DCMAKE_CXX_FLAGS=-g -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all" > "$log" 2>&1 ||
  { cat "$log" >&2; exit 1; }
targets=${FUZZ_TARGETS:-read_inputs_fuzz table_fuzz ebsd_fuzz engine_request_fuzz ctf_fuzz ang_fuzz}
# shellcheck disable=SC2086
cmake --build "$build" --target $targets -j "$jobs" >> "$log" 2>&1 || { cat "$log" >&2; exit 1; }

# Each input is checked with a scratch folder of its own: in memory when the machine
# offers one, which is ten times faster than a disk's.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  TMPDIR=/dev/shm
  export TMPDIR
fi
# New inputs go to a scratch copy of each corpus.
work=$(mktemp -d "${TMPDIR:-/tmp}/tavrin-fuzz-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$build"
for target in $targets; do
  case $target in
    table_fuzz) corpus=corpus-tables ;;
    ebsd_fuzz) corpus=corpus-ebsd ;;
    ctf_fuzz) corpus=corpus-ctf ;;
    ang_fuzz) corpus=corpus-ang ;;
    engine_request_fuzz) corpus=corpus-requests ;;
    *) corpus=corpus ;;
  esac
  mkdir -p "$work/$target"
  cp "$root"/tests/fuzz/$corpus/* "$work/$target"/
  echo "Fuzzing $target for $seconds s" >&2
  # -timeout: one input taking 10 s is a hang; -rss_limit_mb: one growing past 2 GB a
  # leak; -max_len: inputs of 4 KB (a few grains) run twice as fast as the 12 KB
  # examples and reach as far.
  TMPDIR="$work" UBSAN_OPTIONS=print_stacktrace=1 ./tests/fuzz/$target -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=4096 -print_final_stats=1 "$work/$target"
done
