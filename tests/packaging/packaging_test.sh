#!/usr/bin/env bash
# packaging_test.sh install|deb BUILD_DIR VERSION static|dynamic [PACKAGES_DIR]
#   install: cmake --install into a temporary prefix, then the installed
#            programs, found on PATH, on the installed examples;
#   deb:     cpack -G DEB, its contents and fields (no dependency when the
#            build links its programs statically), then the programs of the
#            package unpacked into a scratch root (dpkg -x);
#   both:    the problem packages of PACKAGES_DIR installed as they are there.
# Exit status 77 when the tools a case needs are missing (the test is skipped).
set -euo pipefail
what=$1 build=$2 version=$3 linking=$4 packages=${5:-}
source=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# The four programs in $1/bin, the README, the manual and the examples in $1/share/doc/contestkit.
check_tree() {
  local root=$1
  for p in ticketjudge game casegen ticketgen; do [ -x "$root/bin/$p" ] || fail "$root/bin/$p missing"; done
  local doc=$root/share/doc/contestkit
  for f in README.md examples/lottery/case/LOTTERY.INP examples/lottery/participant/LOTTERY.OUT \
    examples/game/game.inp; do
    [ -f "$doc/$f" ] || fail "$doc/$f missing"
  done
  # The manual beside the README, file for file as in the tree, so that the
  # README's links into docs/ hold where it is installed.
  diff -r "$source/docs" "$doc/docs" >/dev/null || fail "$doc/docs is not the tree's docs/"
  local data=$root/share/contestkit
  [ -x "$data/cms/checker" ] || fail "$data/cms/checker missing"
  grep -q '^int main(' "$data/source/ticketjudge.cpp" || fail "$data/source/ticketjudge.cpp missing or without main"
  # The output validators: the legacy folder with the program and its
  # scripts; the newer layouts' folder with the one source file alone, the
  # file that tests/single compiles with the judges' lines and that the
  # 2025-09 package holds.
  for f in ticketjudge build run; do
    [ -x "$data/output_validators/ticketjudge/$f" ] || fail "$data/output_validators/ticketjudge/$f missing"
  done
  [ "$(ls -A "$data/output_validator")" = ticketjudge.cpp ] ||
    fail "$data/output_validator holds $(ls -A "$data/output_validator" | tr '\n' ' '), not ticketjudge.cpp alone"
  cmp -s "$data/output_validator/ticketjudge.cpp" "$build/single/ticketjudge.cpp" ||
    fail "$data/output_validator/ticketjudge.cpp is not the build's single source file"
  # The problem packages, installed as the build made them.
  if [ -n "$packages" ]; then
    diff -r "$packages" "$data/problems" >/dev/null || fail "$data/problems differs from $packages"
    cmp -s "$data/output_validator/ticketjudge.cpp" "$packages/kattis-2025/lottery/output_validator/ticketjudge.cpp" ||
      fail "$data/output_validator/ticketjudge.cpp differs from the 2025-09 package's"
  fi
}

# The programs as a user runs them from PATH, on the installed examples.
run_programs() {
  local root=$1 doc=$1/share/doc/contestkit work=$tmp/work
  rm -rf "$work" && mkdir -p "$work"
  local found
  found=$(PATH="$root/bin:$PATH" command -v ticketjudge)
  [ "$found" = "$root/bin/ticketjudge" ] || fail "ticketjudge on PATH is $found"
  local verdict
  verdict=$(printf '%s\n%s\n' "$doc/examples/lottery/case" "$doc/examples/lottery/participant" |
    PATH="$root/bin:$PATH" ticketjudge | tr -d '\r' | tail -n 1)
  [ "$verdict" = "1.0" ] || fail "ticketjudge on the example gave '$verdict'"
  # The grading systems' files, started as those systems start them.
  local in=$doc/examples/lottery/case/LOTTERY.INP ans=$doc/examples/lottery/participant/LOTTERY.OUT
  local status=0
  mkdir -p "$work/feedback"
  "$root/share/contestkit/output_validators/ticketjudge/run" "$in" "$ans" "$work/feedback" <"$ans" || status=$?
  [ "$status" = 42 ] || fail "the legacy output validator gave status $status"
  [ "$(tr -d '\r' <"$work/feedback/teammessage.txt")" = Correct ] || fail "the legacy output validator's teammessage.txt"
  [ "$("$root/share/contestkit/cms/checker" "$in" "$ans" "$ans" 2>/dev/null | tr -d '\r')" = 1.0 ] ||
    fail "the CMS checker on the example"
  (
    cd "$work"
    export PATH="$root/bin:$PATH"
    cp "$doc/examples/game/game.inp" game.inp
    game || fail "game on the example: status $?"
    [ "$(grep -c . game.out)" = "$(($(head -n 1 game.inp | tr -d '\r')))" ] || fail "game.out of the example"
    casegen --seed 2024 --count 25 2>stderr.txt || fail "casegen: status $?"
    [ ! -s stderr.txt ] || fail "casegen with --seed wrote to standard error: $(cat stderr.txt)"
    cp game.inp first.inp
    casegen --count 25 --seed 2024 || fail "casegen again: status $?"
    cmp -s game.inp first.inp || fail "the same seed gave another game.inp"
    game || fail "game on casegen's file: status $?"
    [ "$(grep -c . game.out)" = 25 ] || fail "game.out has not 25 answers"
    [ "$(casegen --version | tr -d '\r')" = "casegen $version" ] || fail "casegen --version"
  )
}

case $what in
  install)
    cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
    check_tree "$tmp/prefix"
    [ "$(ls "$tmp/prefix" | tr '\n' ' ')" = "bin share " ] || fail "prefix holds $(ls "$tmp/prefix")"
    run_programs "$tmp/prefix"
    ;;
  deb)
    for tool in dpkg-deb dpkg dpkg-shlibdeps; do
      command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit 77; }
    done
    cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/pkg" >/dev/null
    deb=$(ls "$tmp"/pkg/*.deb)
    [ "$(basename "$deb")" = "contestkit_${version}_$(dpkg --print-architecture).deb" ] || fail "package file $deb"
    contents=$(dpkg-deb --contents "$deb" | awk '{ print $NF }')
    for f in ./usr/bin/ticketjudge ./usr/bin/game ./usr/bin/casegen ./usr/bin/ticketgen ./usr/share/doc/contestkit/README.md \
      ./usr/share/doc/contestkit/examples/game/game.inp ./usr/share/contestkit/cms/checker \
      ./usr/share/contestkit/output_validators/ticketjudge/run ./usr/share/contestkit/output_validator/ticketjudge.cpp; do
      grep -qx -- "$f" <<<"$contents" || fail "$f not in the package"
    done
    for f in "$source"/docs/*; do
      grep -qx -- "./usr/share/doc/contestkit/docs/${f##*/}" <<<"$contents" || fail "docs/${f##*/} not in the package"
    done
    [ "$(dpkg-deb --field "$deb" Package)" = contestkit ] || fail "package name"
    [ "$(dpkg-deb --field "$deb" Version)" = "$version" ] || fail "package version"
    # Static programs need nothing installed beside them; dynamic ones the C
    # library at least.
    depends=$(dpkg-deb --field "$deb" Depends)
    if [ "$linking" = static ]; then
      [ -z "$depends" ] || fail "the static programs' package depends on: $depends"
    else
      grep -q 'libc6 (>=' <<<"$depends" || fail "no libc6 in Depends: $depends"
    fi
    # The description names every program that the package installs.
    description=$(dpkg-deb --field "$deb" Description)
    [ -n "$description" ] || fail "no description"
    for f in $(grep '^\./usr/bin/.' <<<"$contents"); do
      grep -qw -- "$(basename "$f")" <<<"$description" || fail "the description does not name $(basename "$f")"
    done
    dpkg -x "$deb" "$tmp/root"
    check_tree "$tmp/root/usr"
    run_programs "$tmp/root/usr"
    ;;
  *)
    fail "unknown case $what"
    ;;
esac
echo "packaging $what: passed"
