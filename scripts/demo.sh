#!/bin/sh
# make demo: inverts a shipped example made by tavrin-synth and prints the stress the
# program found beside the stress the data were made from.
# Usage: sh scripts/demo.sh BUILD_DIR [OUT_DIR]   (OUT_DIR: out/demo in the sources)
set -eu

build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
case $build in /*) ;; *) build=$(pwd)/$build ;; esac
tavrin=$build/tavrin
example=examples/vertical-sigma1
out=${2:-out/demo}

if [ ! -x "$tavrin" ]; then
  echo "No program at '$tavrin': build it first (make)" >&2
  exit 1
fi

cd "$root"
mkdir -p "$out"
report=$out/OUTPUT
rm -f "$report"
# Batch mode; a program without -q still runs when its questions meet an empty input.
status=0
rm -f "$out/result.json" "$out/figure.svg"
"$tavrin" --json "$out/result.json" --plot "$out/figure.svg" --bootstrap 100 --ipct auto --ipct-scan 80:100:5 \
  "$example/PARAMETERS" "$example/DATA" "$report" </dev/null >"$out/console" 2>"$out/errors" || status=$?
if [ "$status" -ne 0 ] || [ ! -s "$report" ]; then
  cat "$out/errors" >&2
  echo "The inversion of '$example' failed (exit status $status)" >&2
  exit 1
fi

rm -f "$out/errors"

echo "Inverted $example (made by tavrin-synth, see examples/README.md)"
echo "Report: $out/OUTPUT (the classic French report)"
echo "JSON:   $out/result.json (every number of the result, docs/results.md)"
echo "Figure: $out/figure.svg (stereonet, Mohr and rank diagrams, bootstrap cones; opens in a web browser)"
echo
# The program's own summary: its standard output after the line naming the run.
sed -n '/^Stress found/,$p' "$out/console"
echo
echo

# The result of the summary (with --ipct auto, the recommended row of the scan; the
# classic report stays the run at the PARAMETERS ipct) beside the truth.
awk -v truth="$example/TRUTH" '
function rad(d) { return d * atan2(0, -1) / 180 }
function deg(r) { return r * 180 / atan2(0, -1) }
# Angle in degrees between the lines of azimuth/plunge (a1, p1) and (a2, p2).
function apart(a1, p1, a2, p2,   x1, y1, z1, x2, y2, z2, c) {
  x1 = sin(rad(a1)) * cos(rad(p1)); y1 = cos(rad(a1)) * cos(rad(p1)); z1 = -sin(rad(p1))
  x2 = sin(rad(a2)) * cos(rad(p2)); y2 = cos(rad(a2)) * cos(rad(p2)); z2 = -sin(rad(p2))
  c = x1 * x2 + y1 * y2 + z1 * z2
  if (c < 0) c = -c
  if (c > 1) c = 1
  return deg(atan2(sqrt(1 - c * c), c))
}
BEGIN {
  while ((getline line < truth) > 0) {
    n = split(line, w, " ")
    if (w[1] == "sigma") { kaz[w[2]] = w[3]; kpl[w[2]] = w[4] }
    if (w[1] == "R") kr = w[2]
  }
}
# "  sigma 1              069/89   cone ...": axes, R and misfit of the first block.
/^Stress found/ { block++ }
block == 1 && /^  sigma [123] / { split($3, ap, "/"); faz[$2] = ap[1] + 0; fpl[$2] = ap[2] + 0 }
block == 1 && /^  R / { fr = $2 }
block == 1 && /^  misfit / { fval = $2 }
END {
  printf "           found (direction/plunge)   known          apart\n"
  for (i = 1; i <= 3; i++)
    printf "sigma %d    %3d/%2d                     %5.1f/%4.1f     %4.1f degrees\n", i, faz[i], fpl[i], kaz[i], kpl[i], apart(faz[i], fpl[i], kaz[i], kpl[i])
  printf "R          %-26s %s\n", fr, kr
  printf "misfit     %s\n", fval
}' "$out/console"
rm -f "$out/console"
