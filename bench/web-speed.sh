#!/bin/sh
# The speed of the browser page's engine against the command line on one thread: the demo
# example (examples/vertical-sigma1) with a 100-replicate bootstrap, best of three runs of
# each, the engine under Node (the V8 of Chromium) and then once in headless Chromium.
#   sh bench/web-speed.sh [BUILD]      (after make and make web)
set -eu
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
case $build in /*) ;; *) build=$(pwd)/$build ;; esac
example=$root/examples/vertical-sigma1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

best=
for k in 1 2 3; do
  start=$(date +%s.%N)
  "$build/tavrin" -q --jobs 1 --bootstrap 100 "$example/PARAMETERS" "$example/DATA" "$work/OUTPUT" </dev/null
  end=$(date +%s.%N)
  t=$(echo "$start $end" | awk '{ printf "%.3f", $2 - $1 }')
  best=$(echo "$t" "${best:-$t}" | awk '{ print ($1 < $2) ? $1 : $2 }')
done
echo "command line, one thread:   $best s"

/usr/bin/python3 - "$example" > "$work/requests" <<'PY'
import json, sys
folder = sys.argv[1]
files = [{"name": n, "text": open(folder + "/" + n, encoding="utf-8").read()} for n in ("PARAMETERS", "DATA")]
for _ in range(3):
    print(json.dumps({"kind": "classic", "files": files, "settings": {"bootstrap": 100}}))
PY
node_best=$(node "$root/web/tests/run_engine.js" "$build/web-engine/web/tavrin-engine.js" < "$work/requests" 2>&1 >/dev/null |
  awk '$1 == "seconds" { if (best == "" || $2 < best) best = $2 } END { print best }')
echo "page's engine under Node:   $node_best s ($(echo "$node_best $best" | awk '{ printf "%.2f", $1 / $2 }') times)"

if [ -f "$build/web/tavrin.html" ]; then
  /usr/bin/python3 "$root/web/tests/browser_test.py" --speed-only "$build/web/tavrin.html" "$build/tavrin" \
    "$build/tavrin-convert" | grep '^speed'
fi
