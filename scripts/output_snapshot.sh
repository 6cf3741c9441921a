#!/bin/sh
# Every output of the program over every shipped example and e2e input set, under the
# option sets that exercise each analysis: a folder to compare with diff -r before and
# after a change that must keep every output identical.
#
#   sh scripts/output_snapshot.sh BUILD OUT
#
# OUT/<case>/<options>/ holds the report (with the run's date, clock and machine lines
# removed), the JSON file, the SVG figure, the standard output and the exit status.
set -eu
build=$(cd "$1" && pwd)
out=$2
root=$(cd "$(dirname "$0")/.." && pwd)
tavrin="$build/tavrin"
mkdir -p "$out"
out=$(cd "$out" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Option sets, one per line: a name, then the options.
option_sets='plain|
bootstrap|--bootstrap 20 --bootstrap-seed 3
scan|--ipct-scan 70:100:10
auto|--ipct auto --bootstrap 10
restarts|--restarts 3
two|--tensors 2 --bootstrap 8
autocount|--tensors auto
likelihood|--method likelihood --bootstrap 6
mixture|--method likelihood --tensors 2 --ntrial 2000
crss|--crss 10 --bootstrap 10'

run_case() {  # name, the folder of its inputs, then the arguments that name them
  name=$1
  inputs=$2
  shift 2
  printf '%s\n' "$option_sets" | while IFS='|' read -r set opts; do
    dir="$out/$name/$set"
    mkdir -p "$dir"
    work="$scratch/$name-$set"
    rm -rf "$work"
    mkdir -p "$work"
    cp "$inputs"/* "$work/"
    (
      cd "$work"
      # shellcheck disable=SC2086
      status=0
      "$tavrin" --jobs 2 --json result.json --plot figure.svg $opts "$@" > stdout 2> stderr || status=$?
      echo "$status" > "$dir/status"
      for f in result.json figure.svg stdout stderr; do [ -f "$f" ] && cp "$f" "$dir/$f"; done
      # The report without the lines that carry the date, the clock and the machine.
      if [ -f OUTPUT ]; then
        grep -vE '[0-9]{2}:[0-9]{2}:[0-9]{2}|CPU|TEMPS|HOST|DATE|MACHINE|UTILISATEUR|[0-9]{4}-[0-9]{2}-[0-9]{2}' OUTPUT > "$dir/OUTPUT" || true
      fi
    )
  done
}

for set in "$root"/tests/e2e/reference/* "$root"/tests/e2e/fixtures/fixed-tensor "$root"/tests/e2e/fixtures/selection-list \
  "$root"/examples/vertical-sigma1 "$root"/examples/horizontal-compression "$root"/examples/two-events; do
  name=$(basename "$set")
  mkdir -p "$scratch/in-$name"
  cp "$set/PARAMETERS" "$set/DATA" "$scratch/in-$name/"
  run_case "$name" "$scratch/in-$name" PARAMETERS DATA OUTPUT
done
run_case table-vertical-sigma1 "$root/examples/table-vertical-sigma1" --data-csv twins.csv PARAMETERS
echo "$out"
