#!/usr/bin/env bash
# Builds the kit and runs every test: the normal build, the AddressSanitizer +
# UndefinedBehaviorSanitizer build, and (when the cross compiler and Wine are
# present) the Windows build under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS=$(nproc 2>/dev/null || echo 2)

echo "== normal build (build/)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIT_TESTS=ON >/dev/null
cmake --build build -j "$JOBS"
ctest --test-dir build --output-on-failure -j "$JOBS"

echo "== sanitizer build (build-asan/)"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKIT_SANITIZE=ON -DKIT_TESTS=ON >/dev/null
cmake --build build-asan -j "$JOBS"
# Reports go to files, so that one from a child process fails the run even
# where a test does not look at the child's exit status.
LOGS=$PWD/build-asan/sanitizer-logs
rm -rf "$LOGS" && mkdir -p "$LOGS"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:log_path=$LOGS/asan \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:log_path=$LOGS/ubsan \
  ctest --test-dir build-asan --output-on-failure -j "$JOBS"
if [ -n "$(ls -A "$LOGS")" ]; then
  echo "sanitizer reports:" >&2
  cat "$LOGS"/* >&2
  exit 1
fi

if [ -f scripts/run-wine-tests.sh ]; then
  bash scripts/run-wine-tests.sh
fi
