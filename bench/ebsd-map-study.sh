#!/bin/sh
# How well a map's reading finds what a synthetic map of known truth holds
# (docs/ebsd-maps.md, "Reading maps of known truth"). For each seed, tavrin-synth draws a
# map (300 grains, 2 degrees of in-grain scatter (smooth bending) and 0.5 degree of each
# pixel's own noise, 5 % of the pixels unindexed, one of three tensors in turn); the map
# is read in both formats (.ctf in its x-astar frame, .ang in x-a) and inverted, and the
# true grains table is inverted by the same settings (the truth-table route), each under
# the classic criterion (the defaults) and under the likelihood method. Measured per map, then as medians and 90th percentiles over maps:
#   - grains found: the share of true grains with a grain of the reading whose centroid
#     lies within half the true grain's equivalent radius of its own (one to one);
#   - e-plane states right: the share of the matched grains' e planes whose state the
#     reading gives as the truth has it, among the planes it keeps (an untwinned plane
#     too shallow for a trace is left out, and counted apart);
#   - ambiguous traces: the count the reading reports against the truth's;
#   - sigma 1 and sigma 3 of the map's inversion against the truth-table route's, in
#     degrees (and both against the true tensor), for each method;
#   - the two formats: the same grains table (all but the Euler angles, each in its own
#     frame) from .ctf and .ang, and how far apart their inversions come out.
#
#   [SCATTER=DEG] [PIXEL_NOISE=DEG] sh bench/ebsd-map-study.sh [BUILD_DIR] [MAPS] [WORK_DIR]
#
# SCATTER and PIXEL_NOISE (defaults 2 and 0.5) are tavrin-synth's --scatter and
# --pixel-noise. ANALYSE_ONLY=1 measures again the maps already in WORK_DIR.
# BUILD_DIR holds tavrin, tavrin-synth and tavrin-convert (default build); MAPS the number
# of maps (default 12); WORK_DIR keeps the maps and every output (default a new folder
# under /tmp). A map of 1000 x 1000 pixels takes some 3 s to make and read twice.
set -eu

SCATTER=${SCATTER:-2}
PIXEL_NOISE=${PIXEL_NOISE:-0.5}
BUILD=${1:-build}
MAPS=${2:-12}
WORK=${3:-$(mktemp -d /tmp/tavrin-ebsd-map-study-XXXXXX)}
SYNTH=$BUILD/tavrin-synth
TAVRIN=$BUILD/tavrin
CONVERT=$BUILD/tavrin-convert
for p in "$SYNTH" "$TAVRIN" "$CONVERT"; do
  [ -x "$p" ] || { echo "Missing program '$p': build it first" >&2; exit 1; }
done
mkdir -p "$WORK"

s=1
[ "${ANALYSE_ONLY:-0}" = 1 ] && s=$((MAPS + 1))
while [ "$s" -le "$MAPS" ]; do
  d=$WORK/map-$s
  mkdir -p "$d"
  case $((s % 3)) in
    1) tensor="--sigma1 300/30 --sigma3 120/60 --ratio 0.4" ;;
    2) tensor="--sigma1 045/10 --sigma3 315/00 --ratio 0.6" ;;
    *) tensor="--sigma1 000/80 --sigma3 180/10 --ratio 0.3" ;;
  esac
  # shellcheck disable=SC2086
  "$SYNTH" $tensor --grains 300 --map-size 1000x1000 --scatter "$SCATTER" --pixel-noise "$PIXEL_NOISE" \
    --unindexed 0.05 --seed "$s" \
    --ebsd-map "$d/map" > "$d/synth.out"
  # Each route under the classic criterion (the defaults, ipct 90) and the likelihood method.
  for method in classic likelihood; do
    if [ "$method" = likelihood ]; then opts="--method likelihood"; else opts=""; fi
    # shellcheck disable=SC2086
    "$TAVRIN" --ebsd-map "$d/map.ctf" --traces "$d/map-traces.csv" $opts --json "$d/ctf-$method.json" \
      > "$d/ctf-$method.out" 2> "$d/ctf-$method.err"
    # shellcheck disable=SC2086
    "$TAVRIN" --ebsd-map "$d/map.ang" --crystal-frame x-a --traces "$d/map-traces.csv" $opts \
      --json "$d/ang-$method.json" > "$d/ang-$method.out" 2> "$d/ang-$method.err"
    # shellcheck disable=SC2086
    "$TAVRIN" --ebsd "$d/map-grains.csv" --crystal-frame x-a $opts --json "$d/truth-$method.json" \
      > "$d/truth-$method.out" 2> "$d/truth-$method.err"
  done
  "$CONVERT" ebsd-map "$d/map.ctf" --traces "$d/map-traces.csv" "$d/ctf-grains.csv" > /dev/null 2>&1
  "$CONVERT" ebsd-map "$d/map.ang" --crystal-frame x-a --traces "$d/map-traces.csv" "$d/ang-grains.csv" \
    > /dev/null 2>&1
  s=$((s + 1))
done

python3 - "$WORK" "$MAPS" <<'EOF'
import csv, json, math, re, sys

work, maps = sys.argv[1], int(sys.argv[2])

def rows(path):
    with open(path, newline="") as f:
        return list(csv.DictReader(line for line in f if not line.startswith("#")))

def state(text):
    t = text.strip().lower()
    if t in ("1", "yes", "m"):
        return True
    if t in ("0", "no", "n"):
        return False
    raise ValueError("Unknown twin state '%s'" % text)

def axis(block):
    az, pl = math.radians(block["azimuth"]), math.radians(block["plunge"])
    return (math.sin(az) * math.cos(pl), math.cos(az) * math.cos(pl), -math.sin(pl))

def axis_text(text):
    az, pl = (float(v) for v in text.split("/"))
    return axis({"azimuth": az, "plunge": pl})

def angle(a, b):
    d = abs(sum(x * y for x, y in zip(a, b)))
    return math.degrees(math.acos(min(1.0, d)))

def tensor(path):
    o = json.load(open(path))["optimized"]
    return axis(o["sigma1"]), axis(o["sigma3"]), o

def quantile(values, q):
    v = sorted(values)
    if not v:
        return float("nan")
    k = q * (len(v) - 1)
    lo, hi = math.floor(k), math.ceil(k)
    return v[lo] + (v[hi] - v[lo]) * (k - lo)

def reported_ambiguous(json_path):
    # The run's JSON counts the traces it left out as ambiguous (its "ebsd_map" block).
    return json.load(open(json_path))["ebsd_map"]["traces"]["ambiguous"]

METHODS = ("classic", "likelihood")

per_map = []
for s in range(1, maps + 1):
    d = "%s/map-%d" % (work, s)
    truth = rows(d + "/map-truth.csv")
    found = rows(d + "/ctf-grains.csv")
    header = open(d + "/map-truth.csv").read()
    m = re.search(r"sigma 1 ([\d.]+/[\d.]+), sigma 2 [\d./]+, sigma 3 ([\d.]+/[\d.]+)", header)
    true_s1, true_s3 = axis_text(m.group(1)), axis_text(m.group(2))

    # Grains matched by centroid, nearest pairs first, one to one.
    pairs = []
    for i, t in enumerate(truth):
        tx, ty, r = float(t["x"]), float(t["y"]), math.sqrt(float(t["pixels"]) / math.pi)
        for j, f in enumerate(found):
            dist = math.hypot(float(f["x"]) - tx, float(f["y"]) - ty)
            if dist <= 0.5 * r:
                pairs.append((dist, i, j))
    pairs.sort()
    used_t, used_f, match = set(), set(), []
    for dist, i, j in pairs:
        if i in used_t or j in used_f:
            continue
        used_t.add(i)
        used_f.add(j)
        match.append((i, j))

    right = kept = left_out = ambiguous_kept = ambiguous_wrong = 0
    wrong_by_shows = {}
    for i, j in match:
        t, f = truth[i], found[j]
        for e in ("e1", "e2", "e3"):
            if f.get(e + "_evidence", "") == "shallow":
                left_out += 1
                continue
            kept += 1
            ambiguous_kept += t[e + "_shows"] == "ambiguous"
            if state(f[e]) == state(t[e]):
                right += 1
            else:
                ambiguous_wrong += t[e + "_shows"] == "ambiguous"
                wrong_by_shows[t[e + "_shows"]] = wrong_by_shows.get(t[e + "_shows"], 0) + 1

    strip = lambda path: [{k: v for k, v in r.items() if k not in ("phi1", "Phi", "phi2")} for r in rows(path)]
    r = {
        "map": s,
        "true": len(truth),
        "found": len(match) / len(truth),
        "states": right / kept if kept else float("nan"),
        "states_clear": (right - (ambiguous_kept - ambiguous_wrong)) / (kept - ambiguous_kept),
        "left_out": left_out,
        "wrong": wrong_by_shows,
        "amb_true": sum(t[e + "_shows"] == "ambiguous" for t in truth for e in ("e1", "e2", "e3")),
        "amb_reported": reported_ambiguous(d + "/ctf-classic.json"),
        "tables_same": strip(d + "/ctf-grains.csv") == strip(d + "/ang-grains.csv"),
    }
    for method in METHODS:
        ctf_s1, ctf_s3, _ = tensor("%s/ctf-%s.json" % (d, method))
        ang_s1, ang_s3, _ = tensor("%s/ang-%s.json" % (d, method))
        tab_s1, tab_s3, _ = tensor("%s/truth-%s.json" % (d, method))
        r[method] = {
            "s1": angle(ctf_s1, tab_s1), "s3": angle(ctf_s3, tab_s3),
            "s1_true": angle(ctf_s1, true_s1), "s3_true": angle(ctf_s3, true_s3),
            "table_s1_true": angle(tab_s1, true_s1), "table_s3_true": angle(tab_s3, true_s3),
            "formats": max(angle(ctf_s1, ang_s1), angle(ctf_s3, ang_s3)),
        }
    per_map.append(r)

print("| map | true grains | found | e-plane states right | left out (shallow) | ambiguous: truth / reported |"
      " sigma 1 / 3 vs table, classic | sigma 1 / 3 vs table, likelihood | same table from .ctf and .ang |")
print("|---|---|---|---|---|---|---|---|---|")
for r in per_map:
    c, l = r["classic"], r["likelihood"]
    print("| %d | %d | %.1f%% | %.1f%% | %d | %d / %d | %.2f / %.2f | %.2f / %.2f | %s |" % (
        r["map"], r["true"], 100 * r["found"], 100 * r["states"], r["left_out"], r["amb_true"],
        r["amb_reported"], c["s1"], c["s3"], l["s1"], l["s3"], "yes" if r["tables_same"] else "no"))
print()
print("| measure | median | 90th percentile |")
print("|---|---|---|")
def line(name, values, unit="", tail=0.9):
    print("| %s | %.2f%s | %.2f%s |" % (name, quantile(values, 0.5), unit, quantile(values, tail), unit))
# For a share the tail that matters is the low one: the share 90 % of the maps reach.
line("grains found (tail: reached by 90% of maps)", [100 * r["found"] for r in per_map], "%", 0.1)
line("e-plane states right (tail: reached by 90% of maps)", [100 * r["states"] for r in per_map], "%", 0.1)
line("the same, planes whose only sign is an ambiguous trace aside", [100 * r["states_clear"] for r in per_map], "%", 0.1)
for method in METHODS:
    for key, words in (("s1", "sigma 1, map against truth table"), ("s3", "sigma 3, map against truth table"),
                       ("s1_true", "sigma 1, map against true tensor"), ("s3_true", "sigma 3, map against true tensor"),
                       ("table_s1_true", "sigma 1, truth table against true tensor"),
                       ("table_s3_true", "sigma 3, truth table against true tensor"),
                       ("formats", "largest axis angle, .ctf against .ang")):
        line("%s, %s (degrees)" % (words, method), [r[method][key] for r in per_map])
print()
print("Worst share of grains found: %.1f%%; worst share of states right: %.1f%%." % (
    100 * min(r["found"] for r in per_map), 100 * min(r["states"] for r in per_map)))
print("Maps whose reported ambiguous count equals the truth's: %d of %d." % (
    sum(r["amb_true"] == r["amb_reported"] for r in per_map), len(per_map)))
print("Maps whose .ctf and .ang give the same grains table: %d of %d." % (
    sum(r["tables_same"] for r in per_map), len(per_map)))
wrong = {}
for r in per_map:
    for k, v in r["wrong"].items():
        wrong[k] = wrong.get(k, 0) + v
print("Wrong states by how the truth shows the plane: %s." % (
    ", ".join("%s %d" % kv for kv in sorted(wrong.items())) or "none"))
print("Maps and outputs kept in %s." % work)
EOF
