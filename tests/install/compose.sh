#!/usr/bin/env bash
# Composes the catalogue data of the installed game as a distribution does for its software centre
# (appstreamcli compose, offline): the game's component must be taken, with its icon at the sizes a
# store shows, and compose must report no issue at all. AppStream before 1.0 does not know
# <developer> yet, the tag 1.0 has in place of <developer_name>: a note that it is unknown is not a
# fault.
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
  --result-root="$work/out" "$root" >"$work/report" 2>&1 || status=$?
# Colour escapes stripped: AppStream 0.16 colours the report whatever it is told.
sed -i 's/\x1b\[[0-9;]*m//g' "$work/report"
cat "$work/report"
faults=0
fail() { echo "FAIL: $*"; faults=$((faults + 1)); }
((status == 0)) || fail "appstreamcli compose exited $status"
# Each hint of the report is a line "  X: tag" and the lines below it: one line a hint here.
hints=$(awk '/^  [A-Z]: / {if (hint) print hint; hint = $0; next} hint && /^     `/ {hint = hint " " $0}
             END {if (hint) print hint}' "$work/report" | grep -v 'I: asv-unknown-tag .* - developer$' || true)
[[ -z $hints ]] || fail "compose reports: $hints"
catalogue=$(find "$work/out" -name 'morvik.xml.gz' | head -n1)
[[ -n $catalogue ]] || { fail "no catalogue data was written"; exit 1; }
data=$(zcat "$catalogue")
grep -q "<id>$id</id>" <<<"$data" || fail "the catalogue lacks the component $id"
grep -q '<icon type="cached"' <<<"$data" || fail "the catalogue's component has no cached icon"
for size in 64x64 128x128; do
  [[ -n $(find "$work/out" -path "*icons*/$size/$id.*") ]] || fail "no $size icon was cached"
done
((faults == 0)) || exit 1
echo "PASS: compose takes $id and its icon without a complaint"
