#!/bin/sh
# make install's rules: the programs, README, docs/ and examples/ under a prefix of the
# test's own, and the installed program checks an installed example.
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
