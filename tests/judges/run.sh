#!/usr/bin/env bash
# The judges' run: the kit's problem packages driven by the judges' own code
# (problemtools, BAPCtools, DOMjudge, CMS), unpacked from pinned archives.
#
#   bash tests/judges/run.sh [PART...]        run every part, or those named
#   bash tests/judges/run.sh --install-deps   install the parts' Debian packages
#
# KIT_JUDGES names the folder of the archives (default: ../shared/judges seen
# from the project root); without it the run says so in one line and passes.
# KIT_PACKAGES: the packages (default build/packages, built when missing);
# KIT_BUILD: the build folder (default build). Each part is
# tests/judges/PART.sh, run with KIT_JUDGES, KIT_PACKAGES, KIT_BUILD, KIT_ROOT
# and a fresh KIT_WORK of its own, which is removed afterwards (kept, and
# named, with KIT_KEEP_WORK=1). A part exits 0
# (passed), 1 (failed), 77 (the machine cannot run it) or 78 (skipped for
# another reason: a missing tool or package; with CI=true that fails the run).
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
HERE=$ROOT/tests/judges
ALL_PARTS=(problemtools bapctools domjudge cms)

usage() {
  echo "usage: bash tests/judges/run.sh [--install-deps] [PART...]   (parts: ${ALL_PARTS[*]})" >&2
  exit 2
}

install_deps=false
parts=()
for arg in "$@"; do
  case $arg in
    --install-deps) install_deps=true ;;
    -h|--help) usage ;;
    -*) usage ;;
    *)
      known=false
      for p in "${ALL_PARTS[@]}"; do [ "$p" = "$arg" ] && known=true; done
      $known || { echo "run.sh: unknown part '$arg'" >&2; usage; }
      [ -f "$HERE/$arg.sh" ] || { echo "run.sh: part '$arg' has no script tests/judges/$arg.sh" >&2; exit 2; }
      parts+=("$arg") ;;
  esac
done
if [ -n "${KIT_JUDGES:-}" ]; then
  JUDGES=$KIT_JUDGES
else
  JUDGES=$ROOT/../shared/judges
fi
if [ ! -d "$JUDGES" ]; then
  echo "judges: skipped: no judges' archives at $JUDGES (give their folder with KIT_JUDGES=DIR bash tests/judges/run.sh)"
  exit 0
fi
JUDGES=$(cd "$JUDGES" && pwd)

if [ ${#parts[@]} -eq 0 ]; then
  for p in "${ALL_PARTS[@]}"; do
    if [ -f "$HERE/$p.sh" ]; then parts+=("$p"); else echo "judges: $p: no tests/judges/$p.sh in this tree, not run"; fi
  done
fi

if $install_deps; then
  want=()
  for p in "${parts[@]}"; do
    deps=$(bash "$HERE/$p.sh" --deps) || { echo "judges: $p.sh --deps failed" >&2; exit 1; }
    for d in $deps; do want+=("$d"); done
  done
  need=()
  for d in $(printf '%s\n' "${want[@]}" | sort -u); do
    dpkg-query -W -f='${Status}\n' "$d" 2>/dev/null | grep -q '^install ok installed$' || need+=("$d")
  done
  if [ ${#need[@]} -eq 0 ]; then
    echo "judges: every Debian package the parts need is installed"
    exit 0
  fi
  if [ "$(id -u)" != 0 ]; then
    echo "judges: not root; cannot install ${need[*]}" >&2
    exit 0
  fi
  echo "judges: installing ${need[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq -o DPkg::Lock::Timeout=900 || exit 1
  apt-get install -y -qq -o DPkg::Lock::Timeout=900 --no-install-recommends "${need[@]}" || exit 1
  exit 0
fi

BUILD=${KIT_BUILD:-$ROOT/build}
case $BUILD in /*) ;; *) BUILD=$ROOT/$BUILD ;; esac
if [ -n "${KIT_PACKAGES:-}" ]; then
  PACKAGES=$KIT_PACKAGES
  case $PACKAGES in /*) ;; *) PACKAGES=$PWD/$PACKAGES ;; esac
else
  PACKAGES=$BUILD/packages
  if [ ! -d "$PACKAGES" ]; then
    echo "judges: building the packages (cmake --build $BUILD --target packages)"
    if [ ! -f "$BUILD/CMakeCache.txt" ]; then
      cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 1
    fi
    cmake --build "$BUILD" --target packages -j "$(nproc 2>/dev/null || echo 2)" || exit 1
  fi
fi
if [ ! -d "$PACKAGES" ]; then
  echo "judges: no packages at $PACKAGES" >&2
  exit 1
fi

now() { date +%s%N; }
LOGS=$(mktemp -d "${TMPDIR:-/tmp}/kit-judges-logs.XXXXXX")
trap 'rm -rf "$LOGS"' EXIT
results=()
passed=0 failed=0 skipped=0 total_ns=0
for p in "${parts[@]}"; do
  echo "== judges: $p"
  work=$(mktemp -d "${TMPDIR:-/tmp}/kit-judges-$p.XXXXXX")
  start=$(now)
  KIT_JUDGES=$JUDGES KIT_PACKAGES=$PACKAGES KIT_BUILD=$BUILD KIT_WORK=$work KIT_ROOT=$ROOT \
    bash "$HERE/$p.sh" </dev/null 2>&1 | tee "$LOGS/$p.log"
  status=${PIPESTATUS[0]}
  ns=$(( $(now) - start ))
  total_ns=$((total_ns + ns))
  if [ -n "${KIT_KEEP_WORK:-}" ]; then
    echo "judges: $p's scratch folder kept: $work"
  else
    # A part may leave files it cannot remove as its own user (a sandbox's);
    # they go with the scratch folder here.
    rm -rf "$work" 2>/dev/null || { chmod -R u+rwX "$work" 2>/dev/null; rm -rf "$work"; }
  fi
  secs=$(printf '%d.%d' $((ns / 1000000000)) $((ns / 100000000 % 10)))
  reason=$(grep '^SKIP: ' "$LOGS/$p.log" | tail -n 1 | sed 's/^SKIP: //')
  case $status in
    0) passed=$((passed + 1)); line="passed" ;;
    77) skipped=$((skipped + 1)); line="skipped (this machine cannot run it): $reason" ;;
    78)
      if [ "${CI:-}" = true ]; then
        failed=$((failed + 1)); line="FAILED: skipped in CI, which must run it: $reason"
      else
        skipped=$((skipped + 1)); line="skipped: $reason"
      fi ;;
    *) failed=$((failed + 1)); line="FAILED (status $status)" ;;
  esac
  results+=("$(printf '%-13s %7s s  %s' "$p" "$secs" "$line")")
done

echo "== judges' run: archives $JUDGES, packages $PACKAGES"
for r in "${results[@]}"; do echo "  $r"; done
printf '  %-13s %7s s\n' "total" "$(printf '%d.%d' $((total_ns / 1000000000)) $((total_ns / 100000000 % 10)))"
echo "judges: $passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
