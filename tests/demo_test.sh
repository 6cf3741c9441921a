#!/bin/sh
# make demo as a new user runs it, in a scratch build folder: its own configuration (the
# program alone, drawing SVG) builds, the demo
# prints the stress found beside the known one and draws its figure, and that program
# refuses a PNG figure with what to install rather than failing at the end of a run.
#
#   sh tests/demo_test.sh SOURCE_DIR
set -u
source_dir=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0

if ! make -C "$source_dir" --no-print-directory demo BUILD="$scratch/build" DEMO_OUT="$scratch/out" JOBS=2 \
    > "$scratch/log" 2>&1; then
  echo "make demo failed:" >&2
  cat "$scratch/log" >&2
  exit 1
fi
for line in "Inverted examples/vertical-sigma1" "sigma 1 " "sigma 3 " "apart"; do
  if ! grep -qF -- "$line" "$scratch/log"; then
    echo "make demo printed no line with '$line':" >&2
    cat "$scratch/log" >&2
    status=1
  fi
done
if ! grep -q "<svg" "$scratch/out/figure.svg" 2>/dev/null; then
  echo "make demo drew no SVG figure at '$scratch/out/figure.svg'" >&2
  status=1
fi

example=$source_dir/examples/vertical-sigma1
if "$scratch/build/tavrin" -q --plot "$scratch/figure.png" "$example/PARAMETERS" "$example/DATA" "$scratch/OUTPUT" \
    > "$scratch/png.out" 2> "$scratch/png.err"; then
  echo "The demo's program drew a PNG figure without cairo" >&2
  status=1
elif ! grep -q "SVG figures only.*libcairo2-dev" "$scratch/png.err"; then
  echo "The demo's program refused a PNG figure without saying what it needs:" >&2
  cat "$scratch/png.err" >&2
  status=1
fi
exit $status
