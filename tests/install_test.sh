#!/bin/sh
# make install's rules: the programs, README, docs/, examples/ and the browser page under
# a prefix of the test's own, and the installed program checks an installed example; the library, and the
# example program built against it agreeing with the installed program.
# Usage: sh tests/install_test.sh BUILD_DIR
set -eu
build=$1
prefix=$(mktemp -d "${TMPDIR:-/tmp}/tavrin-install-XXXXXX")
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" > /dev/null
doc=$prefix/share/doc/tavrin
for f in bin/tavrin bin/tavrin-synth bin/tavrin-convert share/doc/tavrin/README.md share/doc/tavrin/CITATION.cff \
         share/doc/tavrin/docs/data-format.md share/doc/tavrin/docs/conventions.md share/doc/tavrin/docs/results.schema.json \
         share/doc/tavrin/examples/README.md share/doc/tavrin/examples/vertical-sigma1/DATA; do
  if [ ! -e "$prefix/$f" ]; then
    echo "make install left out $f" >&2
    exit 1
  fi
done
"$prefix/bin/tavrin" -q --check "$doc/examples/vertical-sigma1/PARAMETERS" "$doc/examples/vertical-sigma1/DATA"
# The browser page, when make web has built it (make test does).
if [ -f "$build/web/tavrin.html" ] && ! cmp -s "$build/web/tavrin.html" "$prefix/share/tavrin/tavrin.html"; then
  echo "make install left out share/tavrin/tavrin.html" >&2
  exit 1
fi

# The library: the public headers, the archive, the CMake package and the pkg-config file.
libdir=$(cd "$prefix" && ls -d lib*/cmake/Tavrin 2>/dev/null | head -n 1 | sed 's|/cmake/Tavrin$||')
for f in include/tavrin/tavrin.h "$libdir/libtavrin.a" "$libdir/cmake/Tavrin/TavrinConfig.cmake" \
         "$libdir/pkgconfig/tavrin.pc"; do
  if [ -z "$libdir" ] || [ ! -e "$prefix/$f" ]; then
    echo "make install left out $f" >&2
    exit 1
  fi
done
if ls "$prefix/include" | grep -v '^tavrin$' > /dev/null; then
  echo "make install put headers beside include/tavrin: $(ls "$prefix/include")" >&2
  exit 1
fi

# examples/api built against the installed package, once through find_package(Tavrin) and
# once through pkg-config, gives the numbers of the installed program's JSON.
table=$doc/examples/table-vertical-sigma1/twins.csv
cmake -S "$doc/examples/api" -B "$prefix/example-build" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release \
      > "$prefix/example-configure.log" 2>&1 || { cat "$prefix/example-configure.log" >&2; exit 1; }
cmake --build "$prefix/example-build" > "$prefix/example-build.log" 2>&1 || { cat "$prefix/example-build.log" >&2; exit 1; }
PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig" c++ -std=c++20 -O2 -o "$prefix/stress_of_table_pc" \
    "$doc/examples/api/stress_of_table.cpp" $(PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig" pkg-config --cflags --libs tavrin)
"$prefix/bin/tavrin" -q --ntrial 2000 --seed 25 --json "$prefix/r.json" --data-csv "$table"
python3 - "$prefix/r.json" > "$prefix/want.txt" <<'PY'
import json, sys
s = json.load(open(sys.argv[1]))["optimized"]
for k in ("sigma1", "sigma2", "sigma3"):
    print(k, "%.9g" % s[k]["azimuth"], "%.9g" % s[k]["plunge"])
print("R", "%.9g" % s["R"])
print("misfit", "%.9g" % s["misfit"])
PY
for program in "$prefix/example-build/stress_of_table" "$prefix/stress_of_table_pc"; do
  "$program" "$table" 2000 25 > "$prefix/got.txt"
  if ! cmp -s "$prefix/want.txt" "$prefix/got.txt"; then
    echo "$program differs from tavrin --json:" >&2
    diff "$prefix/want.txt" "$prefix/got.txt" >&2
    exit 1
  fi
done
