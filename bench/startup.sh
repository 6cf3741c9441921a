#!/bin/sh
# The cost of starting the program: CPU time (user + system) of a trivial run, 30 planes,
# one trial, one optimizer step, with two builds run in turn so that both see the same
# machine; then the large run of bench/large-run, also in turn. Prints the medians and
# 90th percentiles and the ratio of the second build to the first.
#   sh bench/startup.sh OLD_TAVRIN NEW_TAVRIN [RUNS] [LARGE_RUNS]
# OLD_TAVRIN and NEW_TAVRIN are the two programs (say main's build and this one);
# RUNS (default 21) trivial runs and LARGE_RUNS (default 5) large runs of each. The
# trivial inputs are made with the tavrin-synth of NEW_TAVRIN's build (or installation).
set -eu
cd "$(dirname "$0")/.."
[ $# -ge 2 ] || { echo "usage: sh bench/startup.sh OLD_TAVRIN NEW_TAVRIN [RUNS] [LARGE_RUNS]" >&2; exit 2; }
old=$1
new=$2
runs=${3:-21}
large_runs=${4:-5}
synth="$(dirname "$new")/tavrin-synth"
for p in "$old" "$new" "$synth"; do
  [ -x "$p" ] || { echo "No program '$p'" >&2; exit 1; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

"$synth" --sigma1 120/0 --sigma3 30/60 --ratio 0.35 --grains 10 --noise 2 --ntrial 1 --maxit 1 \
  --out "$tmp/trivial" > /dev/null

python3 - "$old" "$new" "$runs" "$large_runs" "$tmp" <<'PY'
import os, statistics, subprocess, sys

old, new, runs, large_runs, tmp = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]

def cpu_seconds(program, parameters, data):
    """User plus system time of one batch run, in seconds. posix_spawn starts the program
    without copying this interpreter first, whose cost fork would add to the child's."""
    null = os.open(os.devnull, os.O_WRONLY)
    pid = os.posix_spawn(program, [program, "-q", parameters, data, os.path.join(tmp, "OUTPUT")], os.environ,
                         file_actions=[(os.POSIX_SPAWN_DUP2, null, 1), (os.POSIX_SPAWN_DUP2, null, 2)])
    os.close(null)
    _, status, usage = os.wait4(pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{program} failed on {data}")
    return usage.ru_utime + usage.ru_stime

def p90(values):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(0.9 * len(ordered)))]

def compare(name, parameters, data, n, unit, scale):
    times = {old: [], new: []}
    for _ in range(n):
        for program in (old, new):
            times[program].append(cpu_seconds(program, parameters, data))
    m_old, m_new = statistics.median(times[old]), statistics.median(times[new])
    print(f"| {name} | {n} | {m_old * scale:.2f} {unit} ({p90(times[old]) * scale:.2f}) "
          f"| {m_new * scale:.2f} {unit} ({p90(times[new]) * scale:.2f}) | {m_new / m_old:.2f} |")

print(f"load {open('/proc/loadavg').read().split()[0]}, {os.cpu_count()} cores")
# What starting any program costs here, for scale.
true_runs = []
for _ in range(runs):
    pid = os.posix_spawn("/bin/true", ["/bin/true"], os.environ)
    usage = os.wait4(pid, 0)[2]
    true_runs.append(usage.ru_utime + usage.ru_stime)
print(f"/bin/true: median CPU {statistics.median(true_runs) * 1000:.2f} ms")
print("| run | runs of each | first: median CPU (90th pct) | second: median CPU (90th pct) | second / first |")
print("|---|---|---|---|---|")
trivial = os.path.join(tmp, "trivial")
compare("30 planes, 1 trial, 1 step", os.path.join(trivial, "PARAMETERS"), os.path.join(trivial, "DATA"),
        runs, "ms", 1000.0)
if large_runs > 0:
    compare("bench/large-run", "bench/large-run/PARAMETERS", "bench/large-run/DATA", large_runs, "ms", 1000.0)
PY
