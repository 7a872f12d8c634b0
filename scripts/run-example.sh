#!/usr/bin/env bash
# Builds the three programs and runs them on the bundled examples.
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$JOBS" --target ticketjudge game casegen

echo "== ticketjudge on examples/lottery (case folder, participant folder)"
printf '%s\n%s\n' "$PWD/examples/lottery/case" "$PWD/examples/lottery/participant" | build/bin/ticketjudge
echo "(exit status $?)"
