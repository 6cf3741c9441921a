#!/bin/sh
# make web: builds the engine with Emscripten (BUILD/web-engine) and puts the browser page
# together as one file, BUILD/web/tavrin.html.
# Usage: sh scripts/web_page.sh BUILD_DIR JOBS
set -eu
build=${1:-build}
jobs=${2:-2}
root=$(cd "$(dirname "$0")/.." && pwd)
case $build in /*) ;; *) build=$(pwd)/$build ;; esac
# Debian's Emscripten runs its optimizer on the system's Node.js, which finds node-acorn there.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
if ! command -v emcmake >/dev/null 2>&1; then
  echo "No emcmake: the page needs Emscripten (Debian package emscripten; make runs the set-up step)" >&2
  exit 1
fi
emcmake cmake -S "$root" -B "$build/web-engine" -DTAVRIN_WEB=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build/web-engine" -j "$jobs" --target tavrin_web
python3 "$root/web/make_page.py" "$build/web-engine/web/tavrin-engine.js" "$root/examples" "$build/web/tavrin.html"
echo "The page: $build/web/tavrin.html"
