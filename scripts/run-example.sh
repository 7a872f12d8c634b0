#!/usr/bin/env bash
# Builds the four programs and runs them on the bundled examples:
#   1. ticketjudge on the LOTTERY case in examples/lottery/ (verdict 1.0);
#   2. game on examples/game/game.inp;
#   3. casegen for 5 games, then game on what it wrote;
#   4. ticketgen for a LOTTERY case of 5 tickets, then ticketjudge --validate on it.
# The programs write their files in a temporary folder, never in the tree.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
JOBS=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$JOBS" --target ticketjudge game casegen ticketgen >/dev/null
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

echo "== ticketjudge: case examples/lottery/case, answer examples/lottery/participant"
status=0
printf '%s\n%s\n' "$ROOT/examples/lottery/case" "$ROOT/examples/lottery/participant" \
  | "$ROOT/build/bin/ticketjudge" | tr -d '\r' || status=$?
echo "(exit status $status)"

echo "== game: examples/game/game.inp"
cp examples/game/game.inp "$WORK/game.inp"
status=0
(cd "$WORK" && "$ROOT/build/bin/game") || status=$?
echo "game.inp:"; tr -d '\r' < "$WORK/game.inp"
echo "game.out:"; tr -d '\r' < "$WORK/game.out"
echo "(exit status $status)"

echo "== casegen (5 games), then game on its output"
rm -f "$WORK/game.inp" "$WORK/game.out"
status=0
(cd "$WORK" && echo 5 | "$ROOT/build/bin/casegen") || status=$?
echo
echo "(casegen exit status $status)"
status=0
(cd "$WORK" && "$ROOT/build/bin/game") || status=$?
paste -d ' ' <(tail -n +2 "$WORK/game.inp" | tr -d '\r') <(tr -d '\r' < "$WORK/game.out") | sed 's/^/  /'
echo "(game exit status $status)"

echo "== ticketgen (a LOTTERY case of 5 tickets, seed 7), then ticketjudge --validate on it"
status=0
"$ROOT/build/bin/ticketgen" --seed 7 --n 5 --output "$WORK/case.in" || status=$?
tr -d '\r' < "$WORK/case.in" | sed 's/^/  /'
echo "(ticketgen exit status $status)"
status=0
"$ROOT/build/bin/ticketjudge" --validate "$WORK/case.in" || status=$?
echo "(ticketjudge --validate exit status $status)"
