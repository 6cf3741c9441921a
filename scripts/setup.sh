#!/bin/sh
# Set-up step that `make` runs before configuring: checks that the Debian packages the
# goals asked for need are installed, and no more. As root it installs the missing ones
# and says which; otherwise it stops and prints the one apt-get line to run. With
# everything present it is one dpkg-query call.
#
#   sh scripts/setup.sh GOAL...     (the make goals: demo, all, test, web, python, ...)
#   sh scripts/setup.sh --list GOAL...   prints the packages the goals need, one line
set -eu

# What each goal adds. The demo builds and runs the tavrin program alone, drawing its
# figure as SVG: a compiler, CMake and nlohmann-json.
demo="cmake make g++ nlohmann-json3-dev"
# make: the program with cairo for PDF and PNG figures and the fonts they are drawn with,
# its tests and benchmarks (the tests' configuration runs Python; the installed library's
# test reads tavrin.pc with pkgconf).
build="$demo libcairo2-dev pkgconf fonts-dejavu-core libgtest-dev libbenchmark-dev python3"
# make python: the module over the library.
python="$build python3-dev pybind11-dev python3-numpy"
# make web: the engine compiled by Emscripten, put together by a Python script.
web="cmake make python3 libcairo2-dev nlohmann-json3-dev emscripten"
# make fuzz: clang with libFuzzer and the sanitizers' runtime.
fuzz="$build clang libclang-rt-14-dev"
# make test: every suite; the Python package's tests and its notebook, the schema checks,
# the browser page in Chromium, and clang for the sanitizer and fuzz steps.
test="$build $python $web $fuzz python3-jsonschema python3-pandas python3-matplotlib python3-distributed
  python3-pytest python3-setuptools python3-wheel python3-pip python3-venv python3-nbclient python3-ipykernel
  chromium chromium-driver python3-selenium"

list=false
if [ "${1:-}" = "--list" ]; then
  list=true
  shift
fi
[ $# -gt 0 ] || set -- all

packages=
only_demo=true
for goal in "$@"; do
  case $goal in
    demo) packages="$packages $demo" ;;
    all | configure | bench | check-sanitize) packages="$packages $build"; only_demo=false ;;
    python) packages="$packages $python"; only_demo=false ;;
    web) packages="$packages $web"; only_demo=false ;;
    install) packages="$packages $build $web"; only_demo=false ;;
    fuzz) packages="$packages $fuzz"; only_demo=false ;;
    test) packages="$packages $test"; only_demo=false ;;
    clean | setup) ;;
    *) echo "setup: no packages known for the goal '$goal'" >&2; exit 1 ;;
  esac
done
# Each package once, in the order first named.
packages=$(echo $packages | tr ' ' '\n' | awk 'NF && !seen[$0]++' | tr '\n' ' ')
packages=${packages% }

if $list; then
  echo "$packages"
  exit 0
fi
[ -n "$packages" ] || exit 0

if ! command -v dpkg-query >/dev/null 2>&1; then
  echo "setup: no dpkg-query on this system, so the packages were not checked: $packages" >&2
  exit 0
fi

# One line per known package: its name and whether it is installed.
installed=$(dpkg-query -W -f='${Package} ${db:Status-Status}\n' $packages 2>/dev/null | awk '$2 == "installed" { print $1 }') || true
missing=
for p in $packages; do
  case " $(echo $installed) " in
    *" $p "*) ;;
    *) missing="$missing $p" ;;
  esac
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing Debian packages:$missing. Install them with:" >&2
  echo "  sudo apt-get install -y$missing" >&2
  exit 1
fi

# The demo's packages come without the ones Debian merely recommends (documentation,
# other compilers' front ends): the demo never uses them, and they double its wait.
recommends=
$only_demo && recommends=--no-install-recommends
echo "setup: installing$missing" >&2
export DEBIAN_FRONTEND=noninteractive
# A fresh machine may have no package lists yet: read them once if the first try fails.
apt-get install -y -q $recommends$missing >&2 || { apt-get update -q >&2 && apt-get install -y -q $recommends$missing >&2; }
