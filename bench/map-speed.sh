#!/bin/sh
# The cost of an EBSD map: a square .ctf map of SIDE x SIDE points is written, then read
# and made grains and twins on one core, RUNS times; prints the median and 90th
# percentile of each part's time and the largest resident memory of a run.
#   sh bench/map-speed.sh BUILD [SIDE] [RUNS]
# BUILD is a build folder configured with -DTAVRIN_BUILD_BENCH=ON (map_speed built);
# SIDE 2000 by default (4 M points), 4000 for the 16 M points of the memory bound; RUNS 5.
set -eu
[ $# -ge 1 ] || { echo "usage: sh bench/map-speed.sh BUILD [SIDE] [RUNS]" >&2; exit 2; }
build=$1
side=${2:-2000}
runs=${3:-5}
program=$build/bench/map_speed
[ -x "$program" ] || { echo "No program '$program': build the target map_speed" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$program" write "$side" "$tmp/map.ctf"
python3 - "$program" "$tmp/map.ctf" "$runs" <<'PY'
import re, statistics, subprocess, sys
program, path, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
parts = {"read": [], "grains and twins": [], "total": []}
memory = []
line = ""
for _ in range(runs):
    r = subprocess.run(["/usr/bin/time", "-f", "%M", "taskset", "-c", "0", program, "run", path],
                       capture_output=True, text=True, check=True)
    line = r.stdout.strip()
    for name in parts:
        parts[name].append(float(re.search(name + r" ([0-9.]+) s", line).group(1)))
    memory.append(int(r.stderr.strip().splitlines()[-1]))
def p90(v):
    v = sorted(v)
    return v[min(len(v) - 1, int(round(0.9 * (len(v) - 1))))]
print(line.split(" read ")[0] + " (" + line.split("; ")[1] + ")")
for name, v in parts.items():
    print(f"{name:18s} median {statistics.median(v):.2f} s, 90th percentile {p90(v):.2f} s")
print(f"largest resident memory {max(memory) / 1024:.0f} MB")
PY
