#!/bin/sh
# make test asks for every test suite: a configuration that lacks the tools of one (here
# pybind11, then ChromeDriver, each hidden from CMake) fails and prints the line that
# installs them, where a build that does not ask leaves the suite out; and the demo's
# configuration needs none of the suites' tools.
#
#   sh tests/suites_required_test.sh SOURCE_DIR
set -u
source_dir=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0

expect_refusal() {  # what is hidden, the line expected, then cmake's extra options
  what=$1
  expected=$2
  shift 2
  rm -rf "$scratch/build"
  if cmake -S "$source_dir" -B "$scratch/build" -DTAVRIN_REQUIRE_EVERY_SUITE=ON -DTAVRIN_BUILD_BENCH=OFF "$@" \
      > "$scratch/out" 2>&1; then
    echo "Without $what the configuration asking for every suite succeeded" >&2
    status=1
  elif ! grep -qF -- "$expected" "$scratch/out"; then
    echo "Without $what the configuration failed without the line '$expected':" >&2
    cat "$scratch/out" >&2
    status=1
  fi
}

expect_refusal pybind11 "sudo apt-get install -y python3-dev pybind11-dev" -DCMAKE_DISABLE_FIND_PACKAGE_pybind11=ON
expect_refusal chromedriver "sudo apt-get install -y chromium-driver" -DTAVRIN_CHROMEDRIVER=TAVRIN_CHROMEDRIVER-NOTFOUND

# Without the request the same configuration leaves the Python suite out and goes on.
rm -rf "$scratch/build"
if ! cmake -S "$source_dir" -B "$scratch/build" -DTAVRIN_BUILD_BENCH=OFF -DCMAKE_DISABLE_FIND_PACKAGE_pybind11=ON \
    > "$scratch/out" 2>&1; then
  echo "A configuration that does not ask for every suite failed without pybind11:" >&2
  cat "$scratch/out" >&2
  status=1
fi
# make demo's configuration asks for no test, benchmark or Python tool: it succeeds with
# each of them hidden. The same folder configured for every suite afterwards (make test
# after make demo) registers the tests again.
rm -rf "$scratch/build"
if ! cmake -S "$source_dir" -B "$scratch/build" -DTAVRIN_BUILD_TESTS=OFF -DTAVRIN_BUILD_BENCH=OFF \
    -DTAVRIN_BUILD_PYTHON=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_pybind11=ON -DCMAKE_DISABLE_FIND_PACKAGE_Python3=ON > "$scratch/out" 2>&1; then
  echo "The demo's configuration failed without the tests' tools:" >&2
  cat "$scratch/out" >&2
  status=1
elif ! cmake -S "$source_dir" -B "$scratch/build" -DTAVRIN_BUILD_TESTS=ON -DTAVRIN_BUILD_BENCH=OFF \
    -DTAVRIN_BUILD_PYTHON=ON -UCMAKE_DISABLE_FIND_PACKAGE_* > "$scratch/out" 2>&1; then
  echo "The demo's build folder failed its configuration for every suite:" >&2
  cat "$scratch/out" >&2
  status=1
elif ! grep -q "subdirs(\"tests\")" "$scratch/build/CTestTestfile.cmake"; then
  echo "The demo's build folder configured for every suite registers no tests" >&2
  status=1
fi
exit $status
