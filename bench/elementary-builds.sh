#!/bin/sh
# The program's elementary functions (and the square root and remainder it takes from the
# C library) on N arguments each (default 10^7), built natively with g++ and for WebAssembly
# with em++, both with -ffp-contract=off: the two listings of digests must be the same.
#   sh bench/elementary-builds.sh [N]
set -eu
n=${1:-10000000}
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
flags="-std=c++20 -O2 -ffp-contract=off -I$here/src"
g++ $flags "$here/bench/elementary/digests.cpp" "$here/src/core/elementary_functions.cpp" \
  "$here/src/core/single_precision_functions.cpp" -o "$work/native"
NODE_PATH=${NODE_PATH:-/usr/share/nodejs} em++ $flags -sSINGLE_FILE=1 -sALLOW_MEMORY_GROWTH=1 \
  "$here/bench/elementary/digests.cpp" "$here/src/core/elementary_functions.cpp" \
  "$here/src/core/single_precision_functions.cpp" -o "$work/wasm.js"
"$work/native" "$n" > "$work/native.txt"
node "$work/wasm.js" "$n" > "$work/wasm.txt"
if diff "$work/native.txt" "$work/wasm.txt"; then
  echo "the same bits on $n arguments of each function:"
  cat "$work/native.txt"
else
  echo "the builds differ (above)" >&2
  exit 1
fi
