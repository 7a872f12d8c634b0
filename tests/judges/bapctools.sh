#!/usr/bin/env bash
# BAPCtools on every Kattis package of KIT_PACKAGES that one of its versions
# reads: its current version (main) on 2025-09, its legacy branch on legacy
# and 2023-07-draft. `bt validate`, `bt run -a -a --table` with each
# submission's verdict, `bt stats` and `bt generate --check-deterministic`,
# with no error and no warning but those the allow-list of
# tests/judges/README.md gives with their reasons (tests/judges/bapctools.py
# does the checking). A part of the judges' run (tests/judges/run.sh);
# `--deps` prints the Debian packages it needs.
set -uo pipefail

if [ "${1:-}" = --deps ]; then
  # Debian's python3 with the modules both versions import; g++ and make for
  # the validators and submissions; pypy3 for Python submissions.
  echo "build-essential python3 python3-ruamel.yaml python3-yaml python3-colorama python3-dateutil" \
       "python3-typing-extensions python3-argcomplete python3-requests python3-pygments pypy3"
  exit 0
fi

skip() { echo "SKIP: $*"; exit 78; }
: "${KIT_JUDGES:?run through tests/judges/run.sh}" "${KIT_PACKAGES:?}" "${KIT_WORK:?}" "${KIT_ROOT:?}"
HERE=$KIT_ROOT/tests/judges
PY=/usr/bin/python3

main=("$KIT_JUDGES"/bapctools-main-*.tar.gz)
legacy=("$KIT_JUDGES"/bapctools-legacy-*.tar.gz)
[ -f "${main[0]}" ] || skip "no bapctools-main-*.tar.gz in $KIT_JUDGES"
[ -f "${legacy[0]}" ] || skip "no bapctools-legacy-*.tar.gz in $KIT_JUDGES"
command -v g++ >/dev/null || skip "g++ not found (bash tests/judges/run.sh --install-deps)"
[ -x $PY ] || skip "no $PY (apt-get install python3)"
$PY -c 'import ruamel.yaml, yaml, colorama, dateutil, typing_extensions, argcomplete, requests, pygments' 2>/dev/null ||
  skip "$PY lacks a module BAPCtools needs (bash tests/judges/run.sh --install-deps)"

unpack() {  # ARCHIVE NAME: prints the tools.py of the unpacked copy
  mkdir -p "$KIT_WORK/$2" && tar -xzf "$1" -C "$KIT_WORK/$2" && echo "$KIT_WORK/$2/BAPCtools/bin/tools.py"
}
main_tools=$(unpack "${main[0]}" main) || exit 1
legacy_tools=$(unpack "${legacy[0]}" legacy) || exit 1

# vermin has no Debian package (only `bt check_testing_tool` uses it), and
# Debian's typing_extensions lacks TypeIs (BAPCtools uses it in annotations).
SHIM=$KIT_WORK/shim
mkdir -p "$SHIM/vermin"
cat >"$SHIM/sitecustomize.py" <<'PYEOF'
import typing_extensions
if not hasattr(typing_extensions, "TypeIs"):
    typing_extensions.TypeIs = typing_extensions.TypeGuard
PYEOF
cat >"$SHIM/vermin/__init__.py" <<'PYEOF'
# Stand-in for vermin, which Debian does not package; any use fails loudly.
class _Missing:
    def __init__(self, *a, **k):
        raise RuntimeError("vermin is not installed")
Config = SourceVisitor = _Missing
def visit(*a, **k): raise RuntimeError("vermin is not installed")
def dotted_name(*a, **k): raise RuntimeError("vermin is not installed")
PYEOF

# BAPCtools writes ~/.config/bapctools/ and temporary folders: all of it here.
export PYTHONPATH=$SHIM TMPDIR=$KIT_WORK/tmp XDG_CONFIG_HOME=$KIT_WORK/config
mkdir -p "$TMPDIR" "$XDG_CONFIG_HOME"
$PY "$HERE/bapctools.py" check "$main_tools" "$legacy_tools" "$KIT_PACKAGES" "$KIT_WORK" "$HERE/README.md"
