#!/usr/bin/env bash
# Composes the catalogue data of the installed game as a distribution does for its software centre
# (appstreamcli compose, offline): the game's component must be taken, with its icon at the sizes a
# store shows, and compose must report no issue at all.
#   compose.sh ROOT PREFIX
set -euo pipefail
root=$1
prefix=$2
appstreamcli compose --help >/dev/null 2>&1 \
  || { echo "SKIP: appstreamcli compose is not installed (appstream-compose; scripts/deps.sh installs it)"; exit 77; }
id=io.github.morvik.Morvik
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
appstreamcli compose --no-color --no-net --print-report=full --origin=morvik --prefix="$prefix" \
  --result-root="$work/out" --hints-dir="$work/hints" "$root" >"$work/report" 2>&1 || status=$?
cat "$work/report"
faults=0
fail() { echo "FAIL: $*"; faults=$((faults + 1)); }
((status == 0)) || fail "appstreamcli compose exited $status"
# The hints of the run, one file a kind: any hint at all is a complaint.
if [[ -n $(find "$work/hints" -type f -size +0 2>/dev/null) ]] && grep -rq "$id\|morvik" "$work/hints"; then
  fail "compose left hints:"
  find "$work/hints" -type f -exec cat {} +
fi
catalogue=$(find "$work/out" -name 'morvik.xml.gz' | head -n1)
[[ -n $catalogue ]] || { fail "no catalogue data was written"; exit 1; }
data=$(zcat "$catalogue")
grep -q "<id>$id</id>" <<<"$data" || fail "the catalogue lacks the component $id"
grep -q '<icon type="cached"' <<<"$data" || fail "the catalogue's component has no cached icon"
for size in 64x64 128x128; do
  [[ -n $(find "$work/out" -path "*icons*/$size/*$id*.png") ]] || fail "no $size icon was cached"
done
((faults == 0)) || exit 1
echo "PASS: compose takes $id and its icon without a complaint"
