#!/bin/sh
# The layers include only downward: each folder of src/ may include its own headers and
# those of the folders listed for it here, never one above ("tavrin" is the public
# interface, include/tavrin). docs/architecture.md has the map.
set -eu
src=${1:-src}
allowed() {
  case $1 in
    core) echo "core" ;;
    records) echo "records" ;;
    cli) echo "cli records" ;;
    classic) echo "classic core records" ;;
    platform) echo "platform records" ;;
    console) echo "console core platform records" ;;
    analyses) echo "analyses core" ;;
    outputs) echo "outputs core records tavrin" ;;
    tables) echo "tables classic cli core records" ;;
    synth) echo "synth classic cli core records" ;;
    api) echo "api analyses classic cli core outputs records tables tavrin" ;;
    app) echo "app analyses api classic cli console core outputs platform records tables tavrin" ;;
    *) echo "" ;;
  esac
}
status=0
for dir in "$src"/*/; do
  layer=$(basename "$dir")
  ok=$(allowed "$layer")
  if [ -z "$ok" ]; then
    echo "$dir: a folder that the layer map does not know" >&2
    status=1
    continue
  fi
  # Every project include "folder/file.h" whose folder is not allowed for this layer.
  grep -rnoE '#include "[a-z_]+/' "$dir" | while IFS= read -r hit; do
    used=$(printf '%s\n' "$hit" | sed -E 's/.*#include "([a-z_]+)\/.*/\1/')
    case " $ok " in
      *" $used "*) ;;
      *) echo "$hit: layer '$layer' includes from '$used', which is not below it" ;;
    esac
  done
done | { if grep .; then exit 1; fi; }
# The public headers (include/tavrin) include one another and the standard library only.
public=$(dirname "$src")/include/tavrin
if [ -d "$public" ]; then
  if grep -rnE '#include "' "$public" | grep -v '#include "tavrin/'; then
    echo "$public: a public header includes a header of the implementation" >&2
    status=1
  fi
fi
exit $status
