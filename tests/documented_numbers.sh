#!/bin/sh
# The numbers the documents quote, made again by the commands written beside them: each
# case runs a quick command, checks that it prints the number, and that the document still
# quotes it. A program change that moves a quoted number, or a document edited away from
# what the program prints, fails here.
#   sh documented_numbers.sh TAVRIN TAVRIN_CONVERT SOURCE_DIR
set -u
tavrin=$1
convert=$2
root=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$root" || exit 2
failed=0

# prints FILE PATTERN: the command's output (FILE) has a line matching PATTERN (grep -E).
prints() {
  if ! grep -qE -- "$2" "$1"; then
    echo "No line '$2' in what the command printed:"
    sed 's/^/    /' "$1"
    failed=1
  fi
}
# quotes DOCUMENT TEXT: the document still holds TEXT as written.
quotes() {
  if ! grep -qF -- "$2" "$1"; then
    echo "$1 no longer quotes '$2'"
    failed=1
  fi
}
ex=examples

# data-format.md: the two crystal frames of the EBSD example, by the route it names, and
# the table route it compares with.
for frame in x-a x-astar; do
  "$convert" ebsd "$ex/ebsd-inclined-section/grains.csv" "$work/$frame.csv" --crystal-frame "$frame" \
    --map-x 30/0 --map-y 120/60 > /dev/null || failed=1
  "$convert" to-data "$work/$frame.csv" "$work/$frame" > /dev/null || failed=1
  "$tavrin" "$work/$frame/PARAMETERS" "$work/$frame/DATA" "$work/$frame/OUTPUT" > "$work/$frame.out" 2> /dev/null \
    || failed=1
done
"$tavrin" --data-csv "$work/x-astar.csv" "$ex/table-vertical-sigma1/PARAMETERS" > "$work/table.out" || failed=1
prints "$work/x-astar.out" '^  misfit               4\.6870$'
prints "$work/x-astar.out" '; 20 twinned below the threshold, 60 untwinned above it$'
quotes docs/data-format.md 'OUTPUT    # misfit 4.6870'
quotes docs/data-format.md 'leaves 60 untwinned planes above it'
prints "$work/x-a.out" '^  misfit               0\.0000$'
prints "$work/x-a.out" '; 20 twinned below the threshold, 0 untwinned above it$'
prints "$work/table.out" '^  misfit               6\.0669$'
quotes docs/data-format.md '6.0669 (another seed'

# results.md: the scan of the vertical-sigma1 example; README.md: --ipct auto on it.
"$tavrin" --ipct auto --ipct-scan 85:100:5 --restarts 5 "$ex/vertical-sigma1/PARAMETERS" \
  "$ex/vertical-sigma1/DATA" "$work/scan.txt" > "$work/scan.out" || failed=1
for line in \
  "  ipct                 95, recommended by the ipct scan (--ipct auto); the report is at ipct 90" \
  "                         85  0.1205   19 + 2 = 21   0.2851   307/84   138/06   048/01   0.373" \
  "                         95  0.0897   7 + 5 = 12    0.4635   069/89   315/01   225/01   0.321  recommended" \
  "                        100  -0.0185  0 + 59 = 59   4.2028   235/89   340/00   070/01   0.115  (no neighbour agrees)" \
  "  to report            this tensor, the ipct scan's recommended row; --method likelihood needs no ipct at all"; do
  grep -qxF -- "$line" "$work/scan.out" || { echo "The scan no longer prints '$line'"; failed=1; }
  quotes docs/results.md "$line"
done
"$tavrin" --ipct auto --restarts 5 "$ex/vertical-sigma1/PARAMETERS" "$ex/vertical-sigma1/DATA" "$work/auto.txt" \
  > "$work/auto.out" || failed=1
prints "$work/auto.out" '^  ipct                 95, recommended by the ipct scan'
quotes README.md 'it chooses 95,'

# README.md and two-events.md: the two-event example with its bootstrap.
"$tavrin" --jobs 2 --tensors auto --bootstrap 50 "$ex/two-events/PARAMETERS" "$ex/two-events/DATA" \
  "$work/two.txt" > "$work/two.out" || failed=1
prints "$work/two.out" '^  sigma 1              298/02 '
prints "$work/two.out" '^  sigma 1              119/87 '
prints "$work/two.out" '^  R                    0\.777   68% .*, 95% 0\.068 to 0\.718$'
prints "$work/two.out" '^  sigma 3              238/01   cone 68% [0-9]+ deg, 95% 39 deg$'
prints "$work/two.out" "^  warning              The data constrain the first tensor poorly: R 95% interval '0\.07 to 0\.72'"
quotes README.md "R, 0.777, lies far from its truth: its 95% interval (0.07 to 0.72)"
quotes docs/two-events.md "R comes out 0.777, its 95% interval 0.07 to 0.72"
quotes docs/two-events.md 'sigma 1 at 298/02 and 119/87'
quotes docs/two-events.md 'sigma 3 has a 95% cone of 39°'

# two-events.md: the same example by the likelihood mixture.
"$tavrin" --jobs 2 --method likelihood --tensors auto "$ex/two-events/PARAMETERS" "$ex/two-events/DATA" \
  "$work/mixture.txt" > "$work/mixture.out" || failed=1
for line in '^  sigma 1              301/02' '^  sigma 1              109/88' '^  sigma 3              211/01' \
  '^  sigma 3              229/01' '^  R                    0\.424' '^  R                    0\.213' \
  'they leave 0 of 240 planes unexplained against 27 for one tensor'; do
  prints "$work/mixture.out" "$line"
done
quotes docs/two-events.md 'it finds sigma 1 at 301/02 and 109/88, sigma 3 at 211/01 and'
quotes docs/two-events.md '229/01, R 0.42 and 0.21 (truth 0.5 and 0.3), and leaves no plane unexplained against 27'

# report.md: its excerpts come from the groups-mode2 reference set.
ref=tests/e2e/reference/groups-mode2
"$tavrin" -q "$ref/PARAMETERS" "$ref/DATA" "$work/report.txt" 2> /dev/null || failed=1
prints "$work/report.txt" '^ +SEUIL=    0\.2049$'
quotes docs/report.md 'SEUIL=    0.2049'

[ "$failed" -eq 0 ] && echo "Every quoted number is made again by its command"
exit "$failed"
