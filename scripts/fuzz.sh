#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz/ with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on) and runs each one for the given number of
# seconds (default 60), starting from its committed seed corpus. Any finding
# (crash, sanitizer report, leak, hang, model disagreement) fails the run; the
# input that caused it is left in <build>/fuzz-work/<target>/.
#
#   bash scripts/fuzz.sh [seconds]        KIT_FUZZ_BUILD=dir to build elsewhere
set -euo pipefail
cd "$(dirname "$0")/.."
SECS=${1:-60}
BUILD=${KIT_FUZZ_BUILD:-build-fuzz}
JOBS=$(nproc 2>/dev/null || echo 2)

have_libfuzzer() {
  command -v clang++ >/dev/null 2>&1 &&
    [ -f "$(clang++ -print-file-name=libclang_rt.fuzzer-x86_64.a)" ]
}
if ! have_libfuzzer; then
  if [ "$(id -u)" = 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq clang libclang-rt-dev >/dev/null
  fi
  if ! have_libfuzzer; then
    echo "fuzz: clang with libFuzzer is needed (apt-get install clang libclang-rt-dev)" >&2
    exit 1
  fi
fi

echo "== fuzz build ($BUILD/)"
cmake -S . -B "$BUILD" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIT_FUZZ=ON -DKIT_SANITIZE=ON -DKIT_BENCH=OFF >/dev/null
# The fuzz folder lists the targets whose libraries exist; build only those.
read -r -a TARGETS <"$BUILD/tests/fuzz/targets.txt"
if [ ${#TARGETS[@]} -eq 0 ]; then
  echo "fuzz: no targets" >&2
  exit 1
fi
cmake --build "$BUILD" -j "$JOBS" --target "${TARGETS[@]}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:symbolize=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# One target per core at a time; each writes its log and, on a finding, the
# input that caused it to $BUILD/fuzz-work/<target>/.
run_target() {
  local t=$1 work="$BUILD/fuzz-work/$1"
  mkdir -p "$work/corpus"
  # New inputs go to the first folder; the committed seeds are only read.
  if "$BUILD/bin/$t" -max_total_time="$SECS" -timeout=20 -rss_limit_mb=2048 -max_len=8192 \
      -print_final_stats=1 -artifact_prefix="$work/" "$work/corpus" "tests/fuzz/corpus/$t" \
      >"$work/log.txt" 2>&1; then
    echo ok >"$work/status"
  else
    echo FAILED >"$work/status"
  fi
}

echo "== fuzzing ${TARGETS[*]}: ${SECS}s each, $JOBS at a time"
running=0
for t in "${TARGETS[@]}"; do
  rm -f "$BUILD/fuzz-work/$t/status"
  run_target "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$JOBS" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

echo "== fuzz summary"
failed=()
for t in "${TARGETS[@]}"; do
  work="$BUILD/fuzz-work/$t"
  status=$(cat "$work/status" 2>/dev/null || echo FAILED)
  runs=$(sed -n 's/^Done \([0-9]*\) runs in \([0-9]*\) second.*/\1 runs in \2 s/p' "$work/log.txt" | tail -n 1)
  printf '%-20s %-7s %s\n' "$t" "$status" "${runs:-see $work/log.txt}"
  if [ "$status" != ok ]; then
    failed+=("$t")
  fi
done
for t in "${failed[@]}"; do
  echo "== $t: end of $BUILD/fuzz-work/$t/log.txt"
  tail -n 60 "$BUILD/fuzz-work/$t/log.txt"
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: findings in ${failed[*]} (inputs in $BUILD/fuzz-work/)" >&2
  exit 1
fi
