#!/usr/bin/env bash
# packages_test.sh judge TASK BUILD_DIR
#   Checks the problem packages of TASK in BUILD_DIR/packages as the judges use
#   them: each Kattis layout, the DOMjudge ZIP (unpacked with the modes that
#   DOMjudge's import leaves) and the CMS task folder. Every input passes the
#   package's input validator, the accepted submission is accepted on every
#   case through the package's own output validator (LOTTERY) or the judges'
#   token comparison (GAME), and each wrong submission gets a wrong answer.
# packages_test.sh reproducible SOURCE_DIR BUILD_DIR BUILD_TYPE
#   Builds the packages again from a copy of the source tree in other folders
#   and compares every file, byte for byte.
set -euo pipefail
what=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
chmod 755 "$tmp"

# The validators are built and run as a judgehost does it: by an unprivileged
# user who does not own the package's files. When the test runs as root that
# user is nobody; otherwise the files are the test's own, and only their modes
# are those of the judge.
as_judge=()
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null && id nobody >/dev/null 2>&1; then
  as_judge=(setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups)
fi

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# yaml_value FILE KEY: the value of a top-level or indented key of a flat YAML file.
yaml_value() { sed -n "s/^ *$2: *//p" "$1" | head -n 1 | tr -d '"'; }

# The judges' default comparison: the same tokens, separated by any white space.
same_tokens() { cmp -s <(tr -s ' \t\r\n' '\n\n\n\n' <"$1" | sed '/^$/d') <(tr -s ' \t\r\n' '\n\n\n\n' <"$2" | sed '/^$/d'); }

# verdict TASK VALIDATOR_RUN IN ANS OUT: accepted (0) or rejected (1) by the
# package's output validator, or by the token comparison without one.
verdict() {
  local task=$1 run=$2 in=$3 ans=$4 out=$5
  if [ -z "$run" ]; then
    same_tokens "$ans" "$out"
    return
  fi
  local fb=$tmp/feedback status=0
  rm -rf "$fb" && mkdir -m 777 "$fb"
  "${as_judge[@]}" "$run" "$in" "$ans" "$fb" <"$out" >/dev/null 2>"$tmp/validator.err" || status=$?
  case $status in
    42) return 0 ;;
    43) return 1 ;;
    *) fail "$task: the output validator ended with $status on $in: $(cat "$tmp/validator.err")" ;;
  esac
}

# The cases of a Kattis package in judging order: the samples, then the secret ones.
cases_of() { find "$1/data/sample" "$1/data/secret" -name '*.in' | LC_ALL=C sort; }

# The submissions of a package, compiled once into $tmp/bin; the other
# packages of the task must hold the same sources.
bin=$tmp/bin
compile_submissions() {
  local pkg=$1
  mkdir -p "$bin"
  for src in "$pkg"/submissions/*/*.cpp; do
    local kind name
    kind=$(basename "$(dirname "$src")") name=$(basename "$src" .cpp)
    c++ -std=c++17 -O2 -o "$bin/$kind.$name" "$src" || fail "cannot compile $src"
  done
}

# judge_kattis TASK PKG LAYOUT: one Kattis package (legacy or 2025), on a copy as
# a judgehost has it.
judge_kattis() {
  local task=$1 pkg=$2 layout=$3
  local info="$task ($layout)"
  [ -f "$pkg/problem.yaml" ] || fail "$info: no problem.yaml"
  for f in data/sample/01-example.in data/sample/01-example.ans generators/generators.yaml \
    input_validators/$task/build input_validators/$task/run; do
    [ -f "$pkg/$f" ] || fail "$info: $f missing"
  done
  local yaml=$pkg/problem.yaml
  case $layout in
    legacy)
      grep -q '^problem_format_version:' "$yaml" && fail "$info: problem_format_version in a legacy package"
      # problemtools refuses a time limit in a legacy problem.yaml; DOMjudge reads .timelimit.
      [ -z "$(yaml_value "$yaml" time_limit)" ] || fail "$info: a time_limit in a legacy problem.yaml"
      [ -f "$pkg/.timelimit" ] || fail "$info: no .timelimit"
      [ -z "$(find "$pkg/data" -mindepth 1 -maxdepth 1 ! -name sample ! -name secret)" ] ||
        fail "$info: a data group other than sample and secret"
      ;;
    2025)
      [ "$(yaml_value "$yaml" problem_format_version)" = 2025-09 ] || fail "$info: problem_format_version"
      grep -q '^validation:' "$yaml" && fail "$info: a validation key in a 2025-09 package"
      [ "$(yaml_value "$yaml" time_limit)" = "$(cat "$pkg/../../kattis-legacy/$task/.timelimit")" ] ||
        fail "$info: time_limit differs from the legacy package's .timelimit"
      ;;
  esac
  grep -Eq '^uuid: [0-9a-f-]{36}$' "$yaml" || fail "$info: no uuid"
  [ -n "$(yaml_value "$yaml" memory)" ] || fail "$info: no memory limit"

  # The judgehost's copy: DOMjudge's import leaves build and run at 0755 and
  # every other file at 0644, and a program's folder is writable by the user
  # who builds; build must make the package's programs work.
  local judge=$tmp/judge-$layout
  rm -rf "$judge" && cp -r "$pkg" "$judge"
  find "$judge" -type f -exec chmod 644 {} +
  find "$judge" -type f \( -name build -o -name run \) -exec chmod 755 {} +
  while read -r build; do
    chmod 777 "$(dirname "$build")"
    "${as_judge[@]}" "$build" || fail "$info: $build failed"
  done < <(find "$judge" -name build -type f)

  # The output validator: legacy, the program folder; 2025-09, the checker as
  # one C++ source file, compiled here as the judges compile it.
  local run=
  case $task/$layout in
    lottery/legacy) run=$judge/output_validators/ticketjudge/run ;;
    lottery/2025)
      [ "$(ls "$judge/output_validator")" = ticketjudge.cpp ] || fail "$info: output_validator/ holds more than ticketjudge.cpp"
      g++ -O2 -std=gnu++20 -o "$tmp/ov-2025" "$judge/output_validator/ticketjudge.cpp" ||
        fail "$info: output_validator/ticketjudge.cpp does not compile"
      run=$tmp/ov-2025
      ;;
    game/*)
      [ ! -e "$pkg/output_validators" ] && [ ! -e "$pkg/output_validator" ] || fail "$info: has an output validator"
      ;;
  esac

  # Every input passes the input validator; every case of invalid_input and a
  # case with a stray line do not; a judge's --max-games wins over the package's.
  local cases
  cases=$(cases_of "$judge")
  [ -n "$cases" ] || fail "$info: no cases"
  local validator=$judge/input_validators/$task/run
  while read -r in; do
    local status=0
    "${as_judge[@]}" "$validator" <"$in" 2>"$tmp/input.err" || status=$?
    [ "$status" = 42 ] || fail "$info: the input validator gave $status on $in: $(cat "$tmp/input.err")"
  done <<<"$cases"
  { cat "$judge/data/sample/01-example.in"; printf 'x\n'; } >"$tmp/broken.in"
  local refused=("$tmp/broken.in")
  if [ -d "$judge/data/invalid_input" ]; then
    refused+=("$judge"/data/invalid_input/*.in)
  fi
  for in in "${refused[@]}"; do
    local status=0
    "${as_judge[@]}" "$validator" <"$in" 2>/dev/null || status=$?
    [ "$status" = 43 ] || fail "$info: the input validator gave $status on the invalid case $in"
  done
  if [ "$task" = game ]; then
    local status=0
    "${as_judge[@]}" "$validator" --max-games 1 <"$judge/data/sample/01-example.in" 2>/dev/null || status=$?
    [ "$status" = 43 ] || fail "$info: the judge's --max-games 1 did not replace the package's bound"
  fi

  # The submissions, compiled, on every case (but the slow ones, whose verdict
  # the judges' own runs show).
  diff -r "$bin.sources" "$pkg/submissions" >/dev/null || fail "$info: other submissions than the legacy package's"
  local accepted=0
  for sub in "$bin"/*; do
    local kind=${sub##*/}
    kind=${kind%%.*}
    [ "$kind" = time_limit_exceeded ] && continue
    local first_rejection=
    while read -r in; do
      local out=$tmp/out status=0
      "$sub" <"$in" >"$out" 2>/dev/null || status=$?
      if [ "$status" != 0 ]; then
        first_rejection="run-time error (status $status) on $in"
      elif ! verdict "$task" "$run" "$in" "${in%.in}.ans" "$out"; then
        first_rejection="wrong answer on $in"
      else
        continue
      fi
      break
    done <<<"$cases"
    case $kind in
      accepted)
        [ -z "$first_rejection" ] || fail "$info: ${sub##*/} got $first_rejection"
        accepted=$((accepted + 1))
        ;;
      wrong_answer | run_time_error)
        local want="wrong answer"
        [ "$kind" = run_time_error ] && want="run-time error"
        [[ "$first_rejection" == "$want"* ]] ||
          fail "$info: ${sub##*/} got ${first_rejection:-accepted on every case}, not a $want"
        ;;
    esac
  done
  [ "$accepted" -gt 0 ] || fail "$info: no accepted submission"
}

# judge_cms TASK DIR KATTIS_PKG: the CMS task folder against the Kattis package's data.
judge_cms() {
  local task=$1 dir=$2 kattis=$3
  local info="$task (CMS)" yaml=$2/task.yaml
  [ -f "$yaml" ] || fail "$info: no task.yaml"
  [ "$(yaml_value "$yaml" name)" = "$task" ] || fail "$info: name"
  local n
  n=$(yaml_value "$yaml" n_input)
  [ "$(find "$dir/input" -type f | wc -l)" = "$n" ] || fail "$info: n_input is $n, input/ holds another count"
  [ "$(find "$dir/output" -type f | wc -l)" = "$n" ] || fail "$info: output/ does not hold $n files"
  [ "$(yaml_value "$yaml" time_limit)" = "$(cat "$kattis/.timelimit").0" ] || fail "$info: time_limit"
  [ "$(yaml_value "$yaml" memory_limit)" = "$(yaml_value "$kattis/problem.yaml" memory)" ] || fail "$info: memory_limit"
  # CMS's loader takes public_testcases as a string only.
  grep -q '^public_testcases: "0,1"$' "$yaml" || fail "$info: the samples are not the public cases, as a string"
  # The same cases as the Kattis package, in its judging order.
  local k=0
  while read -r in; do
    cmp -s "$in" "$dir/input/input$k.txt" || fail "$info: input$k.txt is not $in"
    cmp -s "${in%.in}.ans" "$dir/output/output$k.txt" || fail "$info: output$k.txt is not the answer of $in"
    k=$((k + 1))
  done < <(cases_of "$kattis")
  [ "$k" = "$n" ] || fail "$info: $n cases, the Kattis package has $k"

  for ((k = 0; k < n; k++)); do
    local in=$dir/input/input$k.txt out=$tmp/out
    "$bin/accepted.$task" <"$in" >"$out" || fail "$info: the accepted submission failed on input$k.txt"
    if [ "$task" = lottery ]; then
      # CMS starts its checker as checker INPUT CORRECT_OUTPUT CONTESTANT_OUTPUT.
      local score
      score=$("$dir/check/checker" "$in" "$dir/output/output$k.txt" "$out" 2>"$tmp/cms.err" | tr -d '\r') ||
        fail "$info: the checker failed on input$k.txt: $(cat "$tmp/cms.err")"
      [ "$score" = 1.0 ] || fail "$info: the checker gave '$score' on input$k.txt"
    else
      [ ! -e "$dir/check" ] || fail "$info: GAME has a checker"
      same_tokens "$dir/output/output$k.txt" "$out" || fail "$info: the accepted submission differs on input$k.txt"
    fi
  done
  # And a wrong answer scores 0.
  if [ "$task" = lottery ]; then
    printf '0 0\n' >"$tmp/zero.out"
    [ "$("$dir/check/checker" "$dir/input/input0.txt" "$dir/output/output0.txt" "$tmp/zero.out" 2>/dev/null | tr -d '\r')" = 0.0 ] ||
      fail "$info: the checker accepted a wrong answer"
  fi
}

# The ZIP: every entry dated 1980-01-01, in sorted order, build, run and the
# programs 0755 and the rest 0644; unpacked, the legacy package byte for byte.
check_zip() {
  local task=$1 zip=$2 legacy=$3
  [ -f "$zip" ] || fail "$zip missing"
  python3 - "$zip" <<'EOF' || fail "the entries of $zip"
import os, sys, zipfile
names = []
z = zipfile.ZipFile(sys.argv[1])
for e in z.infolist():
    names.append(e.filename)
    assert e.date_time == (1980, 1, 1, 0, 0, 0), e.filename
    mode = (e.external_attr >> 16) & 0o7777
    # Executable: the scripts and the programs, nothing else.
    program = e.filename.split("/")[-1] in ("build", "run") or \
        z.read(e)[:4] == b"\x7fELF"
    assert mode == (0o755 if program else 0o644), "%s: mode %o" % (e.filename, mode)
assert names == sorted(names), "not in sorted order"
EOF
  mkdir -p "$tmp/unzip"
  (cd "$tmp/unzip" && unzip -q "$zip") || fail "cannot unpack $zip"
  # The legacy package, with DOMjudge's own statement files.
  diff -r -x problem_statement "$tmp/unzip" "$legacy" >/dev/null || fail "$zip does not hold the legacy package"
}

case $what in
  judge)
    task=$2 packages=$3/packages
    compile_submissions "$packages/kattis-legacy/$task"
    cp -r "$packages/kattis-legacy/$task/submissions" "$bin.sources"
    judge_kattis "$task" "$packages/kattis-legacy/$task" legacy
    judge_kattis "$task" "$packages/kattis-2025/$task" 2025
    check_zip "$task" "$packages/domjudge/$task.zip" "$packages/kattis-legacy/$task"
    judge_cms "$task" "$packages/cms/$task" "$packages/kattis-legacy/$task"
    ;;
  reproducible)
    source=$2 build=$3 type=$4
    # Another source folder (a copy without the build folders and the
    # repository) and another build folder, both of other names and depths,
    # and the other of the Makefile and Ninja generators.
    mkdir -p "$tmp/elsewhere/source-copy"
    (cd "$source" && find . -mindepth 1 -maxdepth 1 ! -name '.git' ! -name 'build*' -print0 |
      xargs -0 cp -r -t "$tmp/elsewhere/source-copy")
    generator=Ninja
    if grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$build/CMakeCache.txt"; then generator="Unix Makefiles"; fi
    if [ "$generator" = Ninja ] && ! command -v ninja >/dev/null; then
      echo "ninja is not installed: the second build uses the Makefile generator too"
      generator="Unix Makefiles"
    fi
    cmake -S "$tmp/elsewhere/source-copy" -B "$tmp/other-build" -G "$generator" -DCMAKE_BUILD_TYPE="$type" \
      -DKIT_TESTS=OFF -DKIT_BENCH=OFF >/dev/null || fail "cannot configure the second build"
    cmake --build "$tmp/other-build" --target packages -j 4 >"$tmp/build.log" 2>&1 ||
      { cat "$tmp/build.log" >&2; fail "the second build failed"; }
    diff -r "$build/packages" "$tmp/other-build/packages" >&2 || fail "the two builds made different packages"
    [ -n "$(find "$build/packages" -name '*.zip')" ] || fail "no packages"
    ;;
  refuses)
    # A hand-made case is kept byte for byte or refused, naming its file: here
    # one with CR LF line ends, in a copy of the tree's problems/.
    source=$2 build=$3
    mkdir -p "$tmp/tree"
    cp -r "$source/problems" "$source/output_validators" "$tmp/tree/"
    printf '1 5 7\r\n0\r\n' >"$tmp/tree/problems/lottery/cases/crlf.in"
    status=0
    python3 -B "$tmp/tree/problems/package.py" --task lottery --problems "$tmp/tree/problems" --out "$tmp/out" \
      --scripts "$tmp/tree/output_validators" --ticketjudge "$build/bin/ticketjudge" \
      --cms-checker "$build/bin/cms/checker" --game "$build/bin/game" --casegen "$build/bin/casegen" \
      --ticketgen "$build/bin/ticketgen" --single-source "$build/single/ticketjudge.cpp" 2>"$tmp/err" || status=$?
    [ "$status" = 1 ] || fail "package.py ended with $status on a CR LF hand-made case"
    grep -q 'problems/lottery/cases/crlf.in' "$tmp/err" || fail "the refusal does not name the case's file: $(cat "$tmp/err")"
    [ -z "$(ls -A "$tmp/out")" ] || fail "a refused case left files in the packages' folder"
    ;;
  *)
    fail "unknown case $what"
    ;;
esac
echo "packages $what: passed"
