#!/usr/bin/env bash
# problemtools' verifyproblem, the Kattis format's reference checker, on every
# Kattis package of KIT_PACKAGES that its version reads: every part it checks
# (config, statement, validators, graders, data, submissions). A package passes
# with "0 errors, 0 warnings" (a 2023-07 package: the one notice that this
# support is incomplete) and every submission judged as its folder says.
# A part of the judges' run (tests/judges/run.sh); `--deps` prints the Debian
# packages it needs.
set -uo pipefail

if [ "${1:-}" = --deps ]; then
  # g++ and make: its support programs and the submissions; the first python3
  # on PATH brings pydantic 2 and PyYAML (Debian's pydantic is 1.x), Debian's
  # python3-colorlog is copied beside it; pandoc renders Markdown statements,
  # lualatex (texlive-luatex) and the LaTeX packages of problemset.cls the PDF
  # (subfigure, wrapfig, import, xstring: texlive-latex-extra; ulem:
  # texlive-plain-generic; pgffor: texlive-pictures; fontspec, listings,
  # fancyvrb, booktabs: texlive-latex-recommended).
  echo "build-essential python3-colorlog pandoc texlive-luatex texlive-latex-base texlive-latex-recommended" \
       "texlive-latex-extra texlive-plain-generic texlive-pictures lmodern"
  exit 0
fi

skip() { echo "SKIP: $*"; exit 78; }
: "${KIT_JUDGES:?run through tests/judges/run.sh}" "${KIT_PACKAGES:?}" "${KIT_WORK:?}"

archives=("$KIT_JUDGES"/problemtools-*.tar.gz)
[ -f "${archives[0]}" ] || skip "no problemtools-*.tar.gz in $KIT_JUDGES"
for tool in g++ make pandoc lualatex; do
  command -v $tool >/dev/null || skip "$tool not found (bash tests/judges/run.sh --install-deps)"
done
python3 - <<'EOF' 2>/dev/null || skip "the first python3 on PATH lacks pydantic >= 2.11 or PyYAML, which problemtools needs (Debian's python3-pydantic is 1.x)"
import pydantic, yaml
assert tuple(int(x) for x in pydantic.VERSION.split(".")[:2]) >= (2, 11)
EOF
COLORLOG=/usr/lib/python3/dist-packages/colorlog
[ -d $COLORLOG ] || skip "no $COLORLOG (apt-get install python3-colorlog)"

tar -xzf "${archives[0]}" -C "$KIT_WORK" || exit 1
PT=$KIT_WORK/problemtools
make -s -C "$PT/support" >"$KIT_WORK/support.log" 2>&1 || { cat "$KIT_WORK/support.log"; echo "problemtools: building its support programs failed"; exit 1; }

# nh3 (no Debian package) passes HTML through; colorlog is Debian's. Debian's
# dist-packages itself stays off PYTHONPATH: its typing_extensions breaks pydantic.
STUBS=$KIT_WORK/stubs
mkdir -p "$STUBS"
cat >"$STUBS/nh3.py" <<'EOF'
# Stand-in for the nh3 HTML sanitizer, which Debian does not package: passes
# the HTML that problem2html makes from a Markdown statement through unchanged.
def clean(html, *a, **k):
    return html
ALLOWED_TAGS = set()
ALLOWED_ATTRIBUTES = {}
EOF
cp -r $COLORLOG "$STUBS/"

# verifyproblem itself, with one step replaced where it cannot run here:
# problem2html renders a LaTeX statement with plasTeX 3, which Debian does not
# package. That step alone is skipped, saying so; everything else of the
# statement check runs, the PDF through problem2pdf and lualatex included.
cat >"$KIT_WORK/verify.py" <<'EOF'
import importlib.util, sys
from pathlib import Path
from problemtools import problem2html, verifyproblem

if importlib.util.find_spec("plasTeX") is None:
    convert = problem2html.convert
    def convert_or_skip(options, force_statement_file=None):
        if force_statement_file is not None and Path(force_statement_file).suffix == ".tex":
            print(f"NOTICE problem2html skipped for {Path(force_statement_file).name}: its LaTeX-to-HTML step "
                  "needs plasTeX 3, which Debian does not package", flush=True)
            return
        return convert(options, force_statement_file)
    problem2html.convert = convert_or_skip
verifyproblem.main()
EOF
# The format version a package gives, and whether this problemtools reads it.
cat >"$KIT_WORK/version.py" <<'EOF'
import sys
from pathlib import Path
from problemtools.formatversion import FormatVersion, get_format_version
try:
    print(get_format_version(Path(sys.argv[1])).value)
except ValueError as e:
    print(f"unread: {e}")
EOF

export PYTHONPATH=$PT:$STUBS
export PATH=$PT/support/default_validator:$PT/support/default_grader:$PT/support/interactive:$PATH
export TMPDIR=$KIT_WORK/tmp
mkdir -p "$TMPDIR"

NOTICE='WARNING Support for version 2023-07-draft is very incomplete. Verification may not work as expected.'
declare -A ACR=([accepted]=AC [wrong_answer]=WA [time_limit_exceeded]=TLE [run_time_error]=RTE [partially_accepted]=PAC)

failures=()
checked=0
drafts=0
for layout in kattis-legacy kattis-2023 kattis-2025; do
  [ -d "$KIT_PACKAGES/$layout" ] || continue
  for src in "$KIT_PACKAGES/$layout"/*/; do
    src=${src%/}
    task=$(basename "$src")
    name=$layout/$task
    # A copy named as the task (verifyproblem takes the folder's name as the
    # problem's short name), so that nothing is written into the packages.
    mkdir -p "$KIT_WORK/pkg/$layout"
    pkg=$KIT_WORK/pkg/$layout/$task
    cp -r "$src" "$pkg"
    version=$(python3 "$KIT_WORK/version.py" "$pkg")
    case $version in
      unread:*) echo "== $name: not read by problemtools (${version#unread: }), not checked"; continue ;;
    esac
    echo "== $name ($version)"
    log=$KIT_WORK/$layout-$task.log
    start=$(date +%s)
    (cd "$KIT_WORK/pkg/$layout" && python3 "$KIT_WORK/verify.py" "$task") >"$log" 2>&1
    status=$?
    checked=$((checked + 1))
    # What verifyproblem said (its progress lines aside), with the copy's path
    # cut and a run of one warning on many files shown once.
    grep -v '^INFO ' "$log" | sed "s#$pkg/##g" | awk '
      { k = $0; sub(/^WARNING The file [^ ]+/, "WARNING The file *", k) }
      k == last && k ~ /^WARNING The file \*/ { n++; next }
      { if (n) print "  (and " n " more like it)"; n = 0; last = k; print "  " $0 }
      END { if (n) print "  (and " n " more like it)" }'
    echo "  ($(( $(date +%s) - start )) s, status $status)"
    bad=()
    summary=$(grep -E "^$task tested: [0-9]+ errors?, [0-9]+ warnings?$" "$log" | tail -n 1)
    want_warnings=0
    [ "$version" = 2023-07-draft ] && want_warnings=1 && drafts=$((drafts + 1))
    case $summary in
      "$task tested: 0 errors, $want_warnings warning"|"$task tested: 0 errors, $want_warnings warnings") ;;
      "") bad+=("no closing line '$task tested: ...'") ;;
      *) bad+=("'$summary' (wanted 0 errors, $want_warnings warning(s))") ;;
    esac
    # Its errors and warnings, each with the indented lines that follow it.
    grep -v '^INFO ' "$log" | sed "s#$pkg/##g" | awk '
      /^(ERROR|WARNING) / { if (m != "") print m; m = $0; next }
      m != "" && /^    / { sub(/^ +/, ""); m = m " / " $0; next }
      { if (m != "") print m; m = "" }
      END { if (m != "") print m }' >"$log.said"
    while IFS= read -r e; do bad+=("$e"); done < <(grep '^ERROR ' "$log.said")
    # Each other warning once, with the number of files it names.
    while IFS= read -r w; do bad+=("$w"); done < <(grep '^WARNING ' "$log.said" | grep -vxF "$NOTICE" |
      sed -E "s#^(WARNING The file )[^ ]+#\1FILE#" | sort | uniq -c | sed -E 's/^ *1 //; s/^ *([0-9]+) (.*)/\2 (x\1)/')
    # Every submission judged as its folder says.
    for dir in "$pkg"/submissions/*/; do
      [ -d "$dir" ] || continue
      folder=$(basename "$dir")
      acr=${ACR[$folder]:-}
      for sub in "$dir"*; do
        [ -e "$sub" ] || continue
        s=$(basename "$sub")
        if [ -z "$acr" ]; then
          bad+=("$folder/$s: problemtools judges no submissions/$folder/")
        elif ! grep -qE "^   $acr submission $(printf '%s' "$s" | sed 's/[][\.*^$+?(){}|/]/\\&/g') \(.*\) OK: $acr( |$)" "$log"; then
          bad+=("$folder/$s: not judged $acr")
        fi
      done
    done
    if [ "$status" -ne 0 ] && [ ${#bad[@]} -eq 0 ]; then bad+=("verifyproblem exited $status"); fi
    if [ ${#bad[@]} -gt 0 ]; then
      for b in "${bad[@]}"; do failures+=("$name: $b"); done
    fi
  done
done

[ "$checked" -gt 0 ] || skip "no Kattis package that problemtools reads in $KIT_PACKAGES"
if [ ${#failures[@]} -gt 0 ]; then
  echo "problemtools: FAILED:"
  printf '  %s\n' "${failures[@]}"
  exit 1
fi
said="0 errors, 0 warnings"
[ "$drafts" -gt 0 ] && said="$said (the 2023-07 draft's: its one notice)"
echo "problemtools: $checked packages passed verifyproblem: $said, every submission as its folder says"
