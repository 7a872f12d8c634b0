#!/usr/bin/env bash
# Builds the Windows programs with mingw-w64 into build-win/, then runs under
# Wine the end-to-end tests of the normal build (build/) against the .exe
# files, and the Windows-only tests (tests/wine/). Without the cross compiler
# or Wine it says so in one line and exits 0.
# KIT_WIN_BUILD and KIT_HOST_BUILD name other build folders than build-win and
# build (relative to the source folder). KIT_SUMMARY names a file to which
# the run adds its counts for the summary of run-tests.sh, one record a line
# with fields split by tabs: "counts SUITE PASSED FAILED SKIPPED", "skip
# REASON" (one a skipped case), "junit FILE", "failed WHAT", "note TEXT" and
# "stage-skipped REASON".
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
JOBS=$(nproc 2>/dev/null || echo 2)
WB=${KIT_WIN_BUILD:-build-win}
HB=${KIT_HOST_BUILD:-build}
record() {
  if [ -n "${KIT_SUMMARY:-}" ]; then (IFS=$'\t'; printf '%s\n' "$*") >>"$KIT_SUMMARY"; fi
}

missing=$(bash scripts/install-deps.sh --check windows)
if [ -n "$missing" ]; then
  echo "== Windows tests skipped: $missing not installed (as root: bash scripts/install-deps.sh, or apt-get install $missing)"
  record stage-skipped "$missing not installed"
  exit 0
fi

echo "== Windows build ($WB/)"
cmake -S . -B "$WB" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$WB" -j "$JOBS"

failed=()

# Statically linked: nothing beyond the DLLs that every Windows has.
for exe in "$WB"/bin/ticketjudge.exe "$WB"/bin/cms/checker.exe "$WB"/bin/game.exe "$WB"/bin/casegen.exe \
  "$WB"/bin/ticketgen.exe; do
  extra=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' |
    grep -viE '^(kernel32|msvcrt|ntdll|advapi32|user32|shell32)\.dll$' || true)
  if [ -n "$extra" ]; then
    echo "$exe needs DLLs beyond the system's: $extra"
    failed+=("static linking of $exe")
  fi
done

echo "== Windows package ($WB/*.zip)"
(cd "$WB" && cpack -G ZIP >/dev/null)
zip=$(ls -t "$WB"/contestkit-*-Windows.zip | head -n 1)
listing=$(unzip -Z1 "$zip" 2>/dev/null || python3 -c 'import sys, zipfile; print("\n".join(zipfile.ZipFile(sys.argv[1]).namelist()))' "$zip")
for f in ticketjudge.exe cms/checker.exe game.exe casegen.exe ticketgen.exe ticketjudge.debug game.debug casegen.debug \
  ticketgen.debug README.md source/ticketjudge.cpp \
  README-Windows.txt examples/lottery/case/LOTTERY.INP examples/lottery/participant/LOTTERY.OUT \
  examples/game/game.inp $(cd "$ROOT" && ls docs/*.md); do
  grep -q "^[^/]*/$f\$" <<<"$listing" || failed+=("$f in $zip")
done
echo "$zip: $(grep -c . <<<"$listing") files"

# One Wine prefix inside the build folder, made once: its first start takes
# seconds, and several first starts at once race. No crash dialog (a fault
# test would hang without a display), no debug channels, no Mono or Gecko
# installers.
export WINEPREFIX="$ROOT/$WB/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# The first wineboot on a fresh machine has been seen to fail half-way
# ("could not load kernel32.dll"); a prefix made again from scratch works.
make_prefix() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX"
  { wineboot --init && wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f; } \
    >>"$WB/wineprefix.log" 2>&1
}
if [ ! -f "$WINEPREFIX/.kit-ready" ]; then
  echo "== Wine prefix ($WB/wineprefix, once)"
  mkdir -p "$WB"
  : >"$WB/wineprefix.log"
  if ! make_prefix; then
    echo "-- first try failed, making the prefix again" >>"$WB/wineprefix.log"
    if ! make_prefix; then
      cat "$WB/wineprefix.log"
      echo "== Windows tests FAILED: the Wine prefix could not be made"
      exit 1
    fi
  fi
  # The server writes the registry to the prefix when it ends.
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w
  touch "$WINEPREFIX/.kit-ready"
fi
# A server kept running makes each later start take milliseconds (one that
# runs already, from an earlier run, makes -p fail, and is used as it is).
wineserver -p 2>/dev/null || true
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT

echo "== Windows-only tests ($WB/tests-wine/)"
cmake -S tests/wine -B "$WB/tests-wine" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64.cmake" \
  -DKIT_WIN_BIN_DIR="$(winepath -w "$ROOT/$WB/bin")" >/dev/null
cmake --build "$WB/tests-wine" -j "$JOBS"
record junit "$ROOT/$WB/tests-wine/ctest-results.xml"
ctest --test-dir "$WB/tests-wine" --output-on-failure -j "$JOBS" --output-junit "$ROOT/$WB/tests-wine/ctest-results.xml" ||
  failed+=("Windows-only tests")

echo "== end-to-end tests of $HB/ against $WB/bin/*.exe"
cmake -S . -B "$HB" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$HB" -j "$JOBS"
mapfile -t suites < <(find "$HB/bin" -maxdepth 1 -type f -name '*_e2e_test' -perm -u+x | sort)
if [ ${#suites[@]} -eq 0 ]; then
  echo "no end-to-end test executables in $HB/bin"
  failed+=("end-to-end tests (none found)")
fi
# Wine 8 sometimes ends a Windows process with status 1 and without the
# output it had still to write, when many processes start at once (seen
# about once in three full runs, in a different case each time, never
# natively or when the case runs alone). A failed suite's failed cases are
# run once more, alone; a case that fails again fails the run, and every
# case that passed only the second time is named.
failed_cases() {
  sed -n 's/^\[  FAILED  \] \([A-Za-z0-9_/.]*\)\( (\|, where\|$\).*/\1/p' "$1" | sort -u | paste -sd: -
}
# An end-to-end suite of the host build against the .exe files of BINDIR.
run_against() {
  local bindir=$1
  shift
  KIT_RUNNER=wine KIT_BIN_DIR="$bindir" KIT_EXE_SUFFIX=.exe "$@" --gtest_color=no
}
# settle_suite LABEL LOG BINDIR SUITE STATUS: the first run of SUITE against
# BINDIR ended with STATUS, its output in LOG (the first runs go side by
# side, so they are started by the caller). Runs the failed cases once more,
# then reports the suite in one line, or its failed cases' output; returns
# 1 when it failed.
settle_suite() {
  local label=$1 log=$2 bindir=$3 suite=$4 status=$5 filter passed skipped again=0
  if [ "$status" != 0 ] && filter=$(failed_cases "$log") && [ -n "$filter" ] &&
     run_against "$bindir" "$suite" --gtest_filter="$filter" >"$log.again" 2>&1; then
    echo "$label: passed on a second run under Wine: $filter"
    status=0
    again=$(tr ':' '\n' <<<"$filter" | grep -c .)
  fi
  passed=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\{0,1\}\..*/\1/p' "$log")
  skipped=$(sed -n 's/^\[  SKIPPED \] \([0-9]*\) tests\{0,1\},.*/\1/p' "$log")
  # The reason of each skipped case: the line after GoogleTest's "Skipped".
  awk '/: Skipped$/ { getline r; if (r ~ /^\[/) r = "(no reason given)"; print "skip\t" r }' \
    "$log" >>"${KIT_SUMMARY:-/dev/null}"
  if [ "$status" = 0 ]; then
    record counts "$label" "$((${passed:-0} + again))" 0 "${skipped:-0}"
    echo "$label: ${passed:-0} passed${skipped:+, $skipped skipped under Wine}"
    return 0
  fi
  record counts "$label" "${passed:-0}" "$(failed_cases "$log" | tr ':' '\n' | grep -c . || true)" "${skipped:-0}"
  echo "$label: FAILED"
  # The output of each failed case, and the summary.
  awk '/^\[ RUN      \]/ { buf = "" } { buf = buf $0 "\n" }
       /^\[  FAILED  \] .*\(/ { printf "%s", buf } /^\[  FAILED  \] [0-9]/ { print }' "$log" | head -n 200 || true
  return 1
}
logs=$(mktemp -d)
# At most JOBS suites at once: each starts hundreds of Wine processes.
for suite in "${suites[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$JOBS" ]; do wait -n || true; done
  name=$(basename "$suite")
  { status=0; run_against "$ROOT/$WB/bin" "$suite" >"$logs/$name.log" 2>&1 || status=$?; echo "$status" >"$logs/$name.status"; } &
done
# Each suite's status comes from its file: "wait PID" fails ("not a child of
# this shell") once a later child of this shell has been given the same PID,
# which the many short processes of a run make happen.
for i in "${!suites[@]}"; do
  name=$(basename "${suites[$i]}")
  # (A suite's job ends with status 0 once its file is written: a failed
  # "wait -n" means no job is left.)
  while [ ! -s "$logs/$name.status" ]; do
    wait -n 2>/dev/null || [ -s "$logs/$name.status" ] || echo 127 >"$logs/$name.status"
  done
  status=$(cat "$logs/$name.status")
  settle_suite "$name" "$logs/$name.log" "$ROOT/$WB/bin" "${suites[$i]}" "$status" || failed+=("$name")
done

# The checker's single source file built by mingw-w64 as a judge builds it
# (by the normal build's tests, or here when they have not run), with the
# ticketjudge suites run against it; the CMS checker is the Windows build's.
# The 32-bit program runs only where Wine can start 32-bit programs.
single_suites=()
for suite in "${suites[@]}"; do
  case $(basename "$suite") in ticketjudge_e2e_test | ticketjudge_protocols_e2e_test) single_suites+=("$suite") ;; esac
done
for variant in mingw64 mingw32; do
  folder=$ROOT/$HB/single/$variant
  if [ ! -f "$folder/ticketjudge.exe" ] &&
     ! bash tests/single/single_source_test.sh build "$variant" "$HB/single/ticketjudge.cpp" "$folder" \
       >"$logs/single-$variant.build.log" 2>&1; then
    if grep -q '^skipped:' "$logs/single-$variant.build.log"; then
      echo "single source, $variant: $(grep '^skipped:' "$logs/single-$variant.build.log")"
      record note "single source, $variant: $(grep '^skipped:' "$logs/single-$variant.build.log")"
      continue
    fi
    cat "$logs/single-$variant.build.log"
    failed+=("single source built by $variant")
    continue
  fi
  # A Wine without its 32-bit part starts a 32-bit program as nothing that
  # ends with status 0: the version line tells.
  if ! wine "$folder/ticketjudge.exe" --version 2>"$logs/single-$variant.start.log" | grep -q '^ticketjudge '; then
    echo "single source, $variant: built, not run: this Wine cannot start a 32-bit program (no wine32)" \
      "$(head -c 200 "$logs/single-$variant.start.log" | tr '\n' ' ')"
    record note "single source, $variant: built, not run: this Wine cannot start a 32-bit program (no wine32)"
    continue
  fi
  mkdir -p "$folder/cms"
  cp "$ROOT/$WB/bin/cms/checker.exe" "$folder/cms/checker.exe"
  for suite in "${single_suites[@]}"; do
    name="$(basename "$suite") against the single source ($variant)"
    log="$logs/single-$variant-$(basename "$suite").log"
    status=0
    run_against "$folder" "$suite" >"$log" 2>&1 || status=$?
    settle_suite "$name" "$log" "$folder" "$suite" "$status" || failed+=("$name")
  done
done
rm -rf "$logs"

echo "== the unpacked ZIP under Wine"
unpacked=$(mktemp -d)
if ! bash scripts/check-windows-zip.sh "$zip" "$unpacked" "$HB/bin/casegen"; then
  failed+=("the unpacked ZIP")
fi
rm -rf "$unpacked"

if [ ${#failed[@]} -gt 0 ]; then
  for f in "${failed[@]}"; do record failed "$f"; done
  echo "== Windows tests FAILED: ${failed[*]}"
  exit 1
fi
echo "== Windows tests passed"
