#!/bin/sh
# fill-doc.sh NAME PROGRAM [ARGS...]: runs PROGRAM and puts what it prints into
# docs/confidence.md (or the file DOC names) in place of the lines between
# <!-- NAME begin --> and <!-- NAME end -->. Run from the top of the source tree.
set -eu
name=$1
program=$2
shift 2
command -v "$program" > /dev/null || { echo "No program '$program': build its target first" >&2; exit 1; }
doc=${DOC:-docs/confidence.md}
grep -q "<!-- $name begin -->" "$doc" || { echo "No '<!-- $name begin -->' line in '$doc'" >&2; exit 1; }
table=$(mktemp)
trap 'rm -f "$table" "$table.doc"' EXIT
"$program" "$@" > "$table"
awk -v name="$name" -v table="$table" '
  $0 == "<!-- " name " begin -->" { print; while ((getline line < table) > 0) print line; skip = 1; next }
  $0 == "<!-- " name " end -->" { skip = 0 }
  !skip { print }
' "$doc" > "$table.doc"
mv "$table.doc" "$doc"
cat "$table"
